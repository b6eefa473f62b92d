#include "render/PngWriter.h"

bool writePng(const QImage &, const QString &, QString *error)
{
    if (error)
        *error = QStringLiteral("not written");
    return false;
}
