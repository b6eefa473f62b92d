#include "render/Render.h"

#include <QPainter>

// Placeholder bodies so that code using CRender links while the layout is
// being written.

struct CRender::Private
{
    COptions &options;
    CInstruments &instruments;
    CChords &chords;
    std::vector<LineInfo> lines;
    std::vector<LinkInfo> links;
    std::vector<AutoscrollPause> pauses;
    std::vector<CChord> chordHits;
    std::vector<CChord> songChords;
};

CRender::CRender(COptions &options, CInstruments &instruments, CChords &chords)
    : d(std::make_unique<Private>(Private{options, instruments, chords, {}, {}, {}, {}, {}}))
{
}

CRender::~CRender() = default;

void CRender::init(QSize &size, QPaintDevice &, const QString &, const QString &, int, int, int, int)
{
    size = QSize();
}

void CRender::layout(QPainter &, const QString &, int, bool, bool) {}
void CRender::setTargetKey(int) {}
void CRender::setOriginalKey(int) {}
void CRender::setAccidentalPreference(bool, bool) {}
int CRender::getTransposition() const { return 0; }
QString CRender::getDisplayAccidental() const { return {}; }
void CRender::setPrintMode(bool) {}
void CRender::setShowChords(bool) {}
void CRender::setShowLyrics(bool) {}
void CRender::draw(QPainter &, int, int, int) {}
void CRender::drawColumns(QPainter &, int, int, int, int, int) {}
void CRender::drawLines(QPainter &, int, bool, bool, int, int, int, int, int) {}
int CRender::columnsNeeded(int) const { return 1; }
int CRender::yOfTextOffset(int) const { return 0; }
std::optional<CChord> CRender::chordAt(QPoint) const { return std::nullopt; }
std::optional<LinkInfo> CRender::linkAt(QPoint) const { return std::nullopt; }
std::optional<AutoscrollPause> CRender::pauseAt(int) const { return std::nullopt; }
int CRender::toDeviceX(int twips) const { return twips; }
int CRender::toDeviceY(int twips) const { return twips; }
int CRender::toTwipsX(int device) const { return device; }
int CRender::toTwipsY(int device) const { return device; }
const std::vector<LineInfo> &CRender::lines() const { return d->lines; }
const std::vector<LinkInfo> &CRender::links() const { return d->links; }
const std::vector<AutoscrollPause> &CRender::pauses() const { return d->pauses; }
const std::vector<CChord> &CRender::chordHits() const { return d->chordHits; }
const std::vector<CChord> &CRender::songChords() const { return d->songChords; }
int CRender::songWidth() const { return 0; }
bool CRender::isDirective(const QString &, const QString &) { return false; }
bool CRender::isDirectiveFor(const QString &, const QString &) const { return false; }
bool CRender::isLink(const QString &, int) { return false; }
