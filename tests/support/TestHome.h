#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Gives a test a home folder of its own: documents, data and settings all
// land in a fresh temporary folder that is removed afterwards.
class TestHome
{
public:
    TestHome();
    ~TestHome();

    QString path() const { return m_dir.path(); }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }
    // The settings store of this home (as the program finds it by default).
    QString settingsFile() const;
    QString documents() const { return filePath(QStringLiteral("Documents")); }

    // Writes `content` to `name` below the home, creating folders.
    QString writeFile(const QString &name, const QByteArray &content) const;

private:
    QTemporaryDir m_dir;
    QByteArray m_oldHome;
};

// Test fixture with a fresh home per test.
class HomeTest : public ::testing::Test
{
protected:
    TestHome home;
};

// The whole text of a file ("" when it cannot be read).
QByteArray readAll(const QString &path);

// Every file below `folder`, in sorted order (none when it is missing).
QStringList filesBelow(const QString &folder);
