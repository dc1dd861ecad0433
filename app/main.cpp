/*
 * Shows an empty main window titled Korvane and runs the event loop until it closes.
 */
#include <QApplication>
#include <QMainWindow>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Korvane"));
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Korvane"));
    window.show();
    return app.exec();
}
