#pragma once

#include <QString>
#include <QStringList>

// File dialog filters written as "Name|*.a;*.b|Name|*.c|", the way the
// string table keeps them, turned into the dialog's "Name (*.a *.b)".
QStringList fileDialogFilters(const QString &pipeFilters);

// The extension of a filter's first pattern: ".tab" for "Tab (*.tab)";
// empty for "*.*" or none.
QString filterExtension(const QString &dialogFilter);
