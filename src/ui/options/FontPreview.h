#pragma once

#include <QWidget>

#include <memory>

class CChords;
class CInstruments;
class COptions;
class CRender;

// The sample song of the options sheet's View page, laid out and drawn with
// the fonts and colours being edited, on the text font's background.
class CFontPreview : public QWidget
{
    Q_OBJECT
public:
    // All three must outlive the preview; `options` holds the fonts drawn.
    CFontPreview(COptions &options, CInstruments &instruments, CChords &chords, QWidget *parent);
    ~CFontPreview() override;

    static QString sampleText();
    // A short chorus in the chosen chorus style.
    static QString chorusSample();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    COptions &m_options;
    std::unique_ptr<CRender> m_render;
};
