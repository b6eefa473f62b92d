#pragma once

#include <QSettings>
#include <QString>

// The per-user settings store: one INI file, "Ardentis/Melvane.ini" in the
// user's configuration folder unless a run points it elsewhere (tests and
// melvane-tool do). Values live in sections ("Options" for the settings);
// the empty section is the top level, where the trace switch sits.
//
// A ProfileStore keeps the file open for a batch of reads or writes and
// writes it back when destroyed; the free functions below open it per call.
class ProfileStore
{
public:
    ProfileStore();
    ~ProfileStore();
    ProfileStore(const ProfileStore &) = delete;
    ProfileStore &operator=(const ProfileStore &) = delete;

    // The stored integer, or `defaultValue` when the value is missing or is not a number.
    int getInt(const QString &section, const QString &name, int defaultValue) const;
    // The stored text, or `defaultValue` when missing or 10,000 characters or longer.
    QString getString(const QString &section, const QString &name, const QString &defaultValue) const;
    bool setInt(const QString &section, const QString &name, int value);
    bool setString(const QString &section, const QString &name, const QString &value);
    bool deleteValue(const QString &section, const QString &name);

    // Writes pending changes; false when the file could not be written (it
    // then keeps its former content).
    bool sync();

    // The file every store of this process opens. Setting it is meant for
    // start-up (and for tests); it is safe from any thread.
    static void setStoreFile(const QString &path);
    static QString storeFile();

    // Counts the writes of this process to the store, so readers that cache
    // a value (the trace switch) know when to look again.
    static quint64 generation();

    static constexpr int maxStringLength = 9999;

private:
    QSettings m_settings;
    bool m_changed = false;
};

int getProfileInt(const QString &section, const QString &name, int defaultValue);
QString getProfileString(const QString &section, const QString &name, const QString &defaultValue);
bool setProfileInt(const QString &section, const QString &name, int value);
bool setProfileString(const QString &section, const QString &name, const QString &value);
bool deleteProfileValue(const QString &section, const QString &name);
