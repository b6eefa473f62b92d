#pragma once

#include "chords/Voicer.h"

#include <QString>

#include <optional>
#include <vector>

// The chord shapes players learn by heart, kept by hand so that they come
// first where a search alone might prefer something that would surprise a
// player: the open guitar and ukulele chords (some open sevenths, such as
// C7 x32310, without their fifth), the common open slash chords, and the
// guitar's moveable E-form and A-form barre shapes.
class CShapeBook
{
public:
    explicit CShapeBook(const QString &instrumentName);

    // Shapes for the chord of that root (0-11), suffix and slash bass
    // (semitones above the root; none for a plain chord), best known first.
    std::vector<Frets> shapes(int rootClass, const QString &suffix, std::optional<int> bassInterval) const;

    // Every open shape of the book with its chord, to check the book.
    struct NamedShape {
        int rootClass;
        QString suffix;
        std::optional<int> bassInterval;
        Frets frets;
    };
    std::vector<NamedShape> openShapes() const;

private:
    QString m_instrument;
    int m_rootShift = 0; // the D-tuned ukulele plays the C ukulele's shapes a tone higher
};
