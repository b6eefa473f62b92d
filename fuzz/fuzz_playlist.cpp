#include "FuzzInput.h"

#include "playlists/PlayList.h"
#include "settings/Options.h"

namespace {

QByteArray savedAgain(const QString &path, const COptions &options)
{
    CPlayList playlist(options);
    playlist.load(path);
    if (!playlist.save())
        abort();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        abort();
    return file.readAll();
}

} // namespace

// Reads the input as a playlist file and saves it. The first save may tidy
// what it read (line ends, encoding, blank lines); from then on opening and
// saving must leave the file as it is.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const COptions options;
    const QString path = writeFuzzInput(data, size, "input.lst");
    const QByteArray first = savedAgain(path, options);
    const QByteArray second = savedAgain(path, options);
    if (second != first) {
        fprintf(stderr, "saved as   %s\nthen as    %s\n", first.toPercentEncoding().constData(),
                second.toPercentEncoding().constData());
        abort();
    }
    return 0;
}
