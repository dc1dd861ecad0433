#pragma once
// A push button whose icon is a one-colour glyph (the icon theme's action icons): it draws the
// glyph in its own text colour, as it draws its caption, and again when its colours change, so
// that the glyph reads on the button's face under every theme.

#include <QIcon>
#include <QPushButton>

class TGlyphButton : public QPushButton
{
    Q_OBJECT
public:
    TGlyphButton(const QIcon &Glyph, const QString &Text, QWidget *Parent = nullptr);

    // The icon as the theme gives it, before it is drawn in the button's colours.
    QIcon Glyph() const { return FGlyph; }

protected:
    void changeEvent(QEvent *Event) override;

private:
    void DrawGlyph();

    QIcon FGlyph;
};
