#include "ui/widgets/editors/TClearableComboBox.h"

#include <QKeyEvent>

TClearableComboBox::TClearableComboBox(QWidget *Parent) : QComboBox(Parent)
{
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(8);
}

void TClearableComboBox::SetReadOnly(bool ReadOnly)
{
    FReadOnly = ReadOnly;
}

void TClearableComboBox::keyPressEvent(QKeyEvent *Event)
{
    if (FReadOnly) {
        // Tab and the like still move the focus.
        Event->ignore();
        return;
    }
    if (Event->key() == Qt::Key_Delete || Event->key() == Qt::Key_Backspace) {
        setCurrentIndex(-1);
        emit activated(-1);
        return;
    }
    QComboBox::keyPressEvent(Event);
}

void TClearableComboBox::mousePressEvent(QMouseEvent *Event)
{
    if (!FReadOnly)
        QComboBox::mousePressEvent(Event);
}

void TClearableComboBox::wheelEvent(QWheelEvent *Event)
{
    if (!FReadOnly)
        QComboBox::wheelEvent(Event);
}

void TClearableComboBox::showPopup()
{
    if (!FReadOnly)
        QComboBox::showPopup();
}
