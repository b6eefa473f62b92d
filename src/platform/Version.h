#pragma once

#include <QByteArray>
#include <QString>

#include <array>

// "a.b.c.d": the program's version as the build sets it.
QString getVersionString();

// The local date in the short date format, a blank, and the local time
// without seconds, as the user's locale writes them.
QString getDateTimeString();

// A version as four numbers: major, minor, build, revision.
using VersionNumber = std::array<int, 4>;

// Reads "a.b.c.d" as far as it goes: the parts after the last one that
// reads are 0, so "3.1" is 3.1.0.0; blanks before a number and a sign are
// accepted, huge numbers are cut to the largest int.
VersionNumber parseVersion(const QString &text);
QString formatVersion(const VersionNumber &version);
// Whether `newest` is a later version than `current`, part by part.
bool isNewerVersion(const VersionNumber &newest, const VersionNumber &current);
// The text of the version element inside the versioninfo root of a version
// document; empty when the document is not well-formed XML or lacks either.
QString versionFromDocument(const QByteArray &xml);
