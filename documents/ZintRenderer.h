#pragma once

#include <QColor>
#include <QString>
#include <Qt>

class QPainter;
class QRectF;
struct zint_symbol;

namespace Zint {

// Draws one symbol of the zint barcode library onto any QPainter. The symbol
// is encoded at each render from the settings below and drawn from zint's
// vector output, so it stays sharp at any scale.
class QZint
{
public:
    QZint();
    ~QZint();

    void setSymbol(int symbology);
    int symbol() const { return m_symbology; }
    void setSecurityLevel(int level);
    // The background is painted only when the colour is not fully transparent.
    void setBgColor(const QColor& colour);
    void setWhitespace(int width);
    // zint's width option (option_2): columns, version or check-digit mode,
    // depending on the symbology. 0 lets zint choose.
    void setWidth(int width);
    void setText(const QString& text);
    void setHideText(bool hide);

    // Encodes the text and draws the symbol scaled into the rectangle. A value
    // the symbology rejects draws zint's error text in the rectangle instead.
    void render(QPainter& painter, const QRectF& area, Qt::AspectRatioMode mode = Qt::IgnoreAspectRatio);

    // zint's reason when the symbology refuses the text (a wrong check digit,
    // a character it cannot encode); empty when the text encodes.
    QString refusal() const;

    // The symbol's width in modules as render draws it, quiet zones and text
    // margins included; 0 when the text does not encode.
    double modules() const;

    // Text of zint's last error or warning (empty when there was none).
    QString lastError() const { return m_lastError; }

private:
    // A zint symbol with the settings above; the caller deletes it.
    zint_symbol* newSymbol() const;

    QZint(const QZint&) = delete;
    QZint& operator=(const QZint&) = delete;

    // The library's defaults until set.
    int m_symbology;
    int m_securityLevel;
    QColor m_bgColor = Qt::white;
    int m_whitespace;
    int m_width;
    QString m_text;
    bool m_hideText;
    QString m_lastError;
};

} // namespace Zint

// A new symbol with the library's defaults; the caller owns it.
Zint::QZint* createWidget();
