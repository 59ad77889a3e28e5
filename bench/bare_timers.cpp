// The floor of the idle cost: a bare Qt window of labels, woken by the same
// timers as the program (status 70 ms, scan 20 ms, poll and print requests
// 500 ms), doing nothing when they fire. With the argument "linked" the scan
// timer runs at the watchdog's 70 ms, as the program's does once the
// instrument answers. Run by bench/idle-cpu.sh.
#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QMainWindow>
#include <QString>
#include <QTimer>

int main(int argc, char* argv[]) {
    QApplication qt(argc, argv);
    QMainWindow window;
    auto* client = new QWidget(&window);
    auto* grid = new QGridLayout(client);
    for (int i = 0; i < 30; ++i)
        grid->addWidget(new QLabel(QStringLiteral("- - - -"), client), i / 5, i % 5);
    window.setCentralWidget(client);
    window.resize(887, 641);
    window.show();
    const bool linked = argc > 1 && QString::fromLocal8Bit(argv[1]) == QStringLiteral("linked");
    for (const int period : {70, linked ? 70 : 20, 500, 500}) {
        auto* timer = new QTimer(&window);
        QObject::connect(timer, &QTimer::timeout, [] {});
        timer->start(period);
    }
    return QApplication::exec();
}
