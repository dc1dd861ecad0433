#pragma once
// The strip under a view that shows its filter while the filter has criteria: a check box
// that switches the filter on and off, the whole tree of criteria as text, a button that
// clears them and one that opens the filter builder.

#include <QFrame>

class QCheckBox;
class QLabel;
class QToolButton;

class TGridFilterBox : public QFrame
{
    Q_OBJECT
public:
    explicit TGridFilterBox(QWidget *Parent = nullptr);

    void SetFilter(const QString &Text, bool Active);
    QString Text() const;
    void ApplyLanguage();

signals:
    void ActiveToggled(bool Active);
    void ClearClicked();
    void BuilderClicked();

private:
    QCheckBox *FActive;
    QLabel *FText;
    QToolButton *FClear;
    QToolButton *FBuilder;
};
