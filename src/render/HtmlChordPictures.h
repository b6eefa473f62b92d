#pragma once

#include "chords/Chord.h"

#include <QHash>
#include <QSet>
#include <QString>

// The chord pictures of one export folder. A picture shows a chord name with
// one fingering on one instrument; every such picture gets a file of its
// own, so that songs exported together never show one another's fingering
// of a name. The first picture of a name takes its plain file name
// (chordPictureFileName: "G.png"), another fingering of it "G~2.png", and so on.
class CHtmlChordPictures
{
public:
    virtual ~CHtmlChordPictures() = default;

    // The file of `name` drawn as `chord` on `instrument`. `isNew` is set when
    // the picture has not been handed out before and must still be drawn.
    QString fileFor(const QString &name, const CChord &chord, const QString &instrument, bool *isNew);

private:
    QHash<QString, QString> m_files; // picture key -> file name
    QSet<QString> m_taken;           // file names handed out, lower case
};
