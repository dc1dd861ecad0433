#pragma once
// The strip under a view that shows its filter while the filter has criteria: a check box
// that switches the filter on and off, the criteria as text, and a button that clears them.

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

private:
    QCheckBox *FActive;
    QLabel *FText;
    QToolButton *FClear;
};
