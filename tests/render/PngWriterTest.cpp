/*
 * Tests writePng, which saves a QImage as a PNG and reports failure through a QString
 * out-parameter rather than by throwing. Round trips read the file back with QImage and compare
 * pixels, alpha and resolution. The failure tests check four things: an existing file keeps its
 * old bytes when its folder is read-only, it also keeps them when a size limit cuts the write
 * short, no stray file stays behind, and null or oversized images fail with a message.
 */
#include "render/PngWriter.h"

#include "support/FileSizeLimit.h"
#include "support/TestHome.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRandomGenerator>

#include <unistd.h>

namespace {

// Fills a 37 x 21 image so that each channel stays within 0..255. At x = 36, y = 20 red is 252,
// green 240 and blue 224, and alpha is 255 - 216 = 39.
QImage pattern(QImage::Format format)
{
    QImage image(37, 21, format);
    // 5906 dots per metre is 150 / 0.0254 rounded, a value the round trip must keep.
    image.setDotsPerMeterX(5906); // 150 dpi
    image.setDotsPerMeterY(5906);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            image.setPixelColor(x, y, QColor(x * 7, y * 12, (x + y) * 4, 255 - x * 6));
    }
    return image;
}

} // namespace

TEST(PngWriterTest, RoundTripKeepsPixelsAlphaAndResolution)
{
    TestHome home;
    // The three formats are colour with alpha, colour without alpha, and single-channel grey.
    for (const QImage::Format format : {QImage::Format_ARGB32, QImage::Format_RGB32, QImage::Format_Grayscale8}) {
        // Each failure is tagged with the format's enum value.
        SCOPED_TRACE(int(format));
        const QImage image = pattern(format);
        // Every pass uses the same path, so each write replaces the file from the previous format.
        const QString path = home.filePath(QStringLiteral("picture.png"));
        QString error;
        ASSERT_TRUE(writePng(image, path, &error)) << error.toStdString();
        const QImage read(path, "PNG");
        ASSERT_FALSE(read.isNull());
        EXPECT_EQ(read.size(), image.size());
        EXPECT_EQ(read.hasAlphaChannel(), image.hasAlphaChannel());
        // Both images are compared through ARGB32 conversions, since Grayscale8 and RGB32 store
        // their pixels differently from ARGB32.
        EXPECT_EQ(read.convertToFormat(QImage::Format_ARGB32), image.convertToFormat(QImage::Format_ARGB32));
        EXPECT_EQ(read.dotsPerMeterX(), 5906);
    }
}

TEST(PngWriterTest, UnwritableFolderKeepsTheOldFileAndSaysWhy)
{
    // The superuser could write into the read-only folder, so the expected failure would never
    // happen.
    if (geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind the superuser";
    TestHome home;
    const QString path = home.writeFile(QStringLiteral("Locked/picture.png"), "old bytes");
    const QString folder = home.filePath(QStringLiteral("Locked"));
    // Read and search only: the old file stays readable, but no new entry can be created in the
    // folder.
    ASSERT_TRUE(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    QString error;
    EXPECT_FALSE(writePng(pattern(QImage::Format_RGB32), path, &error));
    // Write permission is put back before the checks, because removing the folder's file
    // afterwards needs it.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(readAll(path), "old bytes");
}

TEST(PngWriterTest, FullDiskKeepsTheOldFileAndSaysWhy)
{
    TestHome home;
    const QString path = home.writeFile(QStringLiteral("picture.png"), "old bytes");
    // Noise, so the file cannot shrink below the limit.
    QImage noise(64, 64, QImage::Format_RGB32);
    // A fixed seed keeps the noise, and so the file size, the same from run to run.
    QRandomGenerator random(7);
    // 4096 random pixels barely compress, so the PNG is bound to exceed the 1000 bytes allowed.
    for (int y = 0; y < noise.height(); ++y) {
        for (int x = 0; x < noise.width(); ++x)
            noise.setPixel(x, y, random.generate());
    }
    QString error;
    {
        // The limit holds only inside this block, so the checks below run without it.
        const FileSizeLimit limit(1000);
        EXPECT_FALSE(writePng(noise, path, &error));
    }
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(readAll(path), "old bytes");
    // Only the original file may remain in the home folder.
    EXPECT_EQ(QDir(home.path()).entryList(QDir::Files), QStringList{QStringLiteral("picture.png")}) << "no temporary file left";
}

TEST(PngWriterTest, EncoderErrorsAreReportedNotThrown)
{
    TestHome home;
    const QString path = home.filePath(QStringLiteral("picture.png"));
    QString error;
    // A null image has nothing to encode, so the write must fail with a message.
    EXPECT_FALSE(writePng(QImage(), path, &error));
    EXPECT_FALSE(error.isEmpty());
    // Wider than the encoder accepts by default.
    EXPECT_FALSE(writePng(QImage(1000001, 1, QImage::Format_RGB32), path, &error));
    EXPECT_FALSE(error.isEmpty());
    // Neither failed write may create a file at the path.
    EXPECT_FALSE(QFile::exists(path));
}
