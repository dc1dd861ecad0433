#include "ui/widgets/editors/TClearableComboBox.h"

#include <QAbstractItemView>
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
    if (currentIndex() < 0 && SearchesFromTheTop(Event->text()))
        return;
    QComboBox::keyPressEvent(Event);
}

// With no entry chosen, Qt looks for typed letters in the model's first column, not in the one
// the list shows (a dictionary's name beside its ID): nothing is found. The list's search runs
// here instead, from its last row round to the first; the next letters go on from what it
// found, as Qt's own search does.
bool TClearableComboBox::SearchesFromTheTop(const QString &Typed)
{
    if (isEditable() || count() == 0 || Typed.isEmpty() || !Typed.front().isPrint())
        return false;
    QAbstractItemView &list = *view();
    list.setCurrentIndex(model()->index(count() - 1, modelColumn(), rootModelIndex()));
    list.keyboardSearch(Typed);
    const QModelIndex found = list.currentIndex();
    if (found.data().toString().startsWith(Typed, Qt::CaseInsensitive)) {
        setCurrentIndex(found.row());
        emit activated(found.row());
    }
    return true;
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
