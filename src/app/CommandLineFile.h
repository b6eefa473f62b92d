#pragma once

#include <QString>

class COptions;

// Makes a song file named on the command line the current song. A file
// inside the song directory (or a folder of it) is shown among all songs; a
// file elsewhere is copied to the top of the song directory, never over an
// existing file, and that copy (or the file already there) becomes current.
void openCommandLineFile(COptions &options, const QString &fileArgument);
