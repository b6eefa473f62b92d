#pragma once

#include <QImage>
#include <QString>

// Writes `image` as a PNG file through libpng, safely: the old file stays
// whole when anything fails. `error` gets the reason.
bool writePng(const QImage &image, const QString &path, QString *error = nullptr);
