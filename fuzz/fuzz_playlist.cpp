#include "FuzzInput.h"

#include "app/Options.h"
#include "playlists/PlayList.h"

// Reads the input as a playlist file; what the playlist writes must read
// back to the same text, so a save never changes a playlist.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const COptions options;
    const QString path = writeFuzzInput(data, size, "input.lst");
    CPlayList playlist(options);
    playlist.load(path);
    const QString written = playlist.fileText();

    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(written.toUtf8()) < 0)
        abort();
    file.close();
    CPlayList again(options);
    again.load(path);
    if (again.fileText() != written || again.entryCount() != playlist.entryCount())
        abort();
    return 0;
}
