/*
 * Holds the table of chord qualities the generator voices, built once on first use and handed out
 * by const reference for the rest of the program. findQuality walks that table and returns a
 * pointer into it. slashBassIntervals derives, from one quality's interval list, the bass notes
 * that may follow a "/" under that chord.
 */
#include "chords/ChordQuality.h"

#include <algorithm>

namespace {

// Semitones of the degrees, to keep the table readable.
constexpr int root = 0, flatNinth = 1, second = 2, minorThird = 3, sharpNinth = 3, majorThird = 4, fourth = 5,
              flatFifth = 6, fifth = 7, sharpFifth = 8, sixth = 9, diminishedSeventh = 9, minorSeventh = 10,
              majorSeventh = 11;

} // namespace

// The empty suffix is the major triad, with "maj" as an alias. findQuality returns the first entry
// whose suffix or alias matches, so the order of the entries decides which one a spelling belongs
// to.
const std::vector<ChordQuality> &chordQualities()
{
    // The 11th leaves out the third and the 13th the 9th and 11th, as players
    // voice them; the altered fifths of dim and aug are never dropped.
    static const std::vector<ChordQuality> qualities = {
        {QString(), {root, majorThird, fifth}, {QStringLiteral("maj")}},
        {QStringLiteral("m"), {root, minorThird, fifth}, {QStringLiteral("min"), QStringLiteral("-")}},
        {QStringLiteral("7"), {root, majorThird, minorSeventh, fifth}, {}},
        {QStringLiteral("m7"), {root, minorThird, minorSeventh, fifth}, {QStringLiteral("min7"), QStringLiteral("-7")}},
        {QStringLiteral("maj7"), {root, majorThird, majorSeventh, fifth}, {QStringLiteral("ma7")}},
        {QStringLiteral("mmaj7"), {root, minorThird, majorSeventh, fifth}, {QStringLiteral("m(maj7)")}},
        {QStringLiteral("m7b5"), {root, minorThird, flatFifth, minorSeventh}, {QStringLiteral("m7-5")}},
        {QStringLiteral("dim"), {root, minorThird, flatFifth}, {}},
        {QStringLiteral("dim7"), {root, minorThird, flatFifth, diminishedSeventh}, {}},
        {QStringLiteral("aug"), {root, majorThird, sharpFifth}, {QStringLiteral("+")}},
        {QStringLiteral("sus2"), {root, second, fifth}, {QStringLiteral("2")}},
        {QStringLiteral("sus4"), {root, fourth, fifth}, {QStringLiteral("sus"), QStringLiteral("4")}},
        {QStringLiteral("7sus4"), {root, fourth, minorSeventh, fifth}, {QStringLiteral("7sus")}},
        {QStringLiteral("6"), {root, majorThird, sixth, fifth}, {}},
        {QStringLiteral("m6"), {root, minorThird, sixth, fifth}, {}},
        {QStringLiteral("9"), {root, majorThird, minorSeventh, second, fifth}, {}},
        {QStringLiteral("m9"), {root, minorThird, minorSeventh, second, fifth}, {}},
        {QStringLiteral("maj9"), {root, majorThird, majorSeventh, second, fifth}, {QStringLiteral("ma9")}},
        {QStringLiteral("add9"), {root, majorThird, second, fifth}, {}},
        {QStringLiteral("11"), {root, fourth, minorSeventh, second, fifth}, {}},
        {QStringLiteral("m11"), {root, minorThird, minorSeventh, fourth, fifth}, {}},
        {QStringLiteral("13"), {root, majorThird, minorSeventh, sixth, fifth}, {}},
        {QStringLiteral("7b9"), {root, majorThird, minorSeventh, flatNinth, fifth}, {QStringLiteral("7-9"), QStringLiteral("7(b9)")}},
        {QStringLiteral("7#9"), {root, majorThird, minorSeventh, sharpNinth, fifth}, {QStringLiteral("7(#9)")}},
        {QStringLiteral("7#5"), {root, majorThird, minorSeventh, sharpFifth}, {QStringLiteral("7(#5)"), QStringLiteral("aug7")}},
        {QStringLiteral("5"), {root, fifth}, {}},
    };
    return qualities;
}

std::vector<int> slashBassIntervals(const ChordQuality &quality)
{
    // Every interval after the first is copied, because each entry lists the root 0 first. For m7,
    // {0, 3, 10, 7} gives {3, 10, 7}.
    std::vector<int> basses(quality.intervals.begin() + 1, quality.intervals.end());
    const auto has = [&](int tone) {
        return std::find(quality.intervals.begin(), quality.intervals.end(), tone) != quality.intervals.end();
    };
    // Adding these may repeat a chord tone: sixth and diminishedSeventh are both 9. The unique
    // step below removes such repeats.
    basses.insert(basses.end(), {second, fourth, sixth});
    // A passing seventh in the bass never contradicts the chord's own seventh.
    if (!has(majorSeventh))
        basses.push_back(minorSeventh);
    // For m7 the list becomes {3, 10, 7, 2, 5, 9, 10}, and no 11 is added because the chord holds
    // 10. The sort and unique steps then give {2, 3, 5, 7, 9, 10}.
    if (!has(minorSeventh))
        basses.push_back(majorSeventh);
    std::sort(basses.begin(), basses.end());
    basses.erase(std::unique(basses.begin(), basses.end()), basses.end());
    return basses;
}

// The comparison is case-sensitive, and the first matching entry wins. The pointer refers to the
// static table, so it stays valid for the whole program.
const ChordQuality *findQuality(const QString &suffix)
{
    for (const ChordQuality &quality : chordQualities()) {
        if (quality.suffix == suffix
            || std::find(quality.aliases.begin(), quality.aliases.end(), suffix) != quality.aliases.end())
            return &quality;
    }
    return nullptr;
}
