/*
 * Checks the tool's chord --batch mode, which reads one tab-separated request per line of standard
 * input and writes one answer line for each. Valid requests get their answers in order, and a bad
 * request gets "?" while the rest still run, with exit code 1 at the end.
 */
#include "support/TestHome.h"
#include "support/ToolProcess.h"


namespace {

struct BatchResult {
    int exitCode;
    QList<QByteArray> lines;
};

BatchResult runBatch(const QByteArray &input)
{
    // lines() drops only the empty piece after the final newline, so the count of lines matches
    // the count of requests.
    const ToolOutput output = runTool({"chord", "--batch"}, input);
    return {output.exitCode, output.lines()};
}

} // namespace

using ChordCommandTest = HomeTest;

TEST_F(ChordCommandTest, AnswersEveryRequestOnItsOwnLine)
{
    // An empty key leaves G unchanged, and an empty chord gives an empty answer line that stays in
    // lines(). In the first definition each fret number gains 3 (1→4, 3→6) and the first field
    // becomes 0; a bare "Em" is filled with x.
    const std::pair<const char *, const char *> cases[] = {
        {"noteIndex\th", "11"},
        {"noteName\t10\t1", "Bb"},
        {"isMinorChord\tC#m7", "1"},
        {"keyUsesFlats\t-2\t0", "1"},
        {"isNashvilleChord\t(4)", "1"},
        {"isChordName\tN.C.", "0"},
        {"normalizeChordName\t(Dbmaj7)", "C#maj7"},
        {"transposeChordName\tBb7/D\t2\t#\t0", "C7/E"},
        {"transposeChordName\tF#m\t-1\tb\t0", "Fm"},
        {"chordToNashville\tF#m7\tG\t-", "7m7"},
        {"nashvilleToChord\t4\tEb\tb", "Ab"},
        {"toLatin\tF#m7/C#", "FA#m7/DO#"},
        {"fromLatin\tSOL7", "G7"},
        {"toGerman\tBb", "B"},
        {"fromGerman\th", "Bm"},
        {"chordToNashville\tG\t\t-", "G"},
        {"transposeChordName\t\t2\t#\t0", ""},
        {"definition\tC 3 x 1 3 3 3 1", "C 0 x 4 6 6 6 4"},
        {"definition\tAm 0 x 0 2 2 1 0 *", "Am 0 x 0 2 2 1 0 *"},
        {"definition\tEm", "Em 0 x x x x x x"},
    };
    QByteArray input;
    for (const auto &[request, expected] : cases)
        input += QByteArray(request) + '\n';
    const BatchResult result = runBatch(input);
    EXPECT_EQ(result.exitCode, 0);
    // Asserted, so the loop below never indexes past the answers actually printed.
    ASSERT_EQ(result.lines.size(), qsizetype(std::size(cases)));
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(result.lines[qsizetype(i)], cases[i].second) << cases[i].first;
}

TEST_F(ChordCommandTest, UnknownOrMalformedRequestsPrintAQuestionMark)
{
    const BatchResult result =
        runBatch("noteIndex\tC\nbogus\tx\nnoteName\tten\t1\ntransposeChordName\tC\t1\t?\t0\nisChordName\tA\textra\n"
                 "noteIndex\tD\n");
    EXPECT_EQ(result.exitCode, 1);
    // The valid first and last requests show that the four bad ones in between neither stop the
    // batch nor shift later answers.
    EXPECT_EQ(result.lines, (QList<QByteArray>{"0", "?", "?", "?", "?", "2"}));
}
