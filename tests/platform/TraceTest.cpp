/*
 * Checks the trace log kept as melvanetrace.txt in the documents folder. It is written only while
 * writetrace in the unnamed settings section is 1, or while tracing is forced on. Each line joins
 * the location from traceLocation with the message from traceText.
 */
#include "platform/ProfileStore.h"
#include "platform/Trace.h"
#include "support/TestHome.h"

#include <QDir>
#include <QFile>

class TraceTest : public HomeTest
{
protected:
    // The trace file lives in the documents folder, so that folder is made before each test.
    void SetUp() override { QDir().mkpath(home.documents()); }
    QByteArray log() const { return readAll(traceFilePath()); }
};

TEST_F(TraceTest, WritesToTheDocumentsFolder)
{
    EXPECT_EQ(traceFilePath(), home.documents() + "/melvanetrace.txt");
}

TEST_F(TraceTest, SwitchIsReadOnEveryCall)
{
    MV_TRACE("before %d", 1);
    EXPECT_TRUE(log().isEmpty()) << "no setting means no trace";

    // The setting changes between calls with nothing else to signal it, so a trace that kept an
    // earlier reading of the switch would write both of the next two lines or neither.
    setProfileInt(QString(), "writetrace", 1);
    MV_TRACE("during %d", 2);
    setProfileInt(QString(), "writetrace", 0);
    MV_TRACE("after %d", 3);

    const QByteArray text = log();
    EXPECT_FALSE(text.contains("before"));
    EXPECT_TRUE(text.contains("during 2\n"));
    EXPECT_FALSE(text.contains("after"));
}

TEST_F(TraceTest, LinesArePairsOfLocationAndMessage)
{
    setProfileInt(QString(), "writetrace", 1);
    // A location waits for the next traceText. A message without a trailing newline gets one, an
    // empty result after a location still ends the line, and a zero-length format adds nothing.
    traceLocation("%s:%d ", "song/Song.cpp", 12);
    traceText("added newline");
    traceLocation("%s:%d ", "song/Song.cpp", 13);
    traceText("own newline\n");
    traceLocation("%s:%d ", "song/Song.cpp", 14);
    traceText("%s", "");
    const char *empty = "";
    traceText(empty, 0); // a blank format adds nothing
    // The added newline depends on the format, not on the formatted text: "%s" has none, so one
    // more follows the argument's own, which gives the doubled newline expected below.
    traceText("%s", "only the format counts\n");
    EXPECT_EQ(log(), "song/Song.cpp:12 added newline\n"
                     "song/Song.cpp:13 own newline\n"
                     "song/Song.cpp:14 \n"
                     "only the format counts\n\n");
}

TEST_F(TraceTest, MacroNamesTheSourceFileBelowSrc)
{
    setProfileInt(QString(), "writetrace", 1);
    // Only the part below src/ is kept, so an absolute build path is logged as app/Options.cpp.
    traceLocation("%s:%d ", "/build/x/src/app/Options.cpp", 3);
    traceText("x");
    EXPECT_EQ(log(), "app/Options.cpp:3 x\n");
}

TEST_F(TraceTest, ForcedOnIgnoresTheSetting)
{
    setTraceForcedOn(true);
    MV_TRACE("forced");
    setTraceForcedOn(false);
    EXPECT_TRUE(log().contains("forced\n"));
}
