// A top-level window under a real X server whose native window is made anew, as Qt on
// Windows does when the OpenGL surface joins a window that drew with raster alone: the
// watch reports the old and the new handle once per new window, through a queued
// connection as the platform layer receives it; moving, resizing, hiding and showing keep
// the handle and report nothing.
#include "platform/HandleWatch.h"

#include <QtTest>

namespace {
// A plain window whose native window can be made anew, as Qt does when it must.
class Window final : public QWidget {
public:
    void Recreate() {
        destroy();
        create();
        show();
    }
};
} // namespace

class HandleWatchTest final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void newHandle_data() {
        QTest::addColumn<int>("recreations");
        QTest::newRow("moved, resized, hidden and shown: same handle, nothing") << 0;
        QTest::newRow("the native window made anew") << 1;
        QTest::newRow("made anew twice: each new handle once") << 2;
    }
    void newHandle() {
        QFETCH(int, recreations);
        Window window;
        window.resize(320, 200);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* watch = new HandleWatch(&window);
        const quintptr first = window.internalWinId();
        QVERIFY(first != 0);
        QCOMPARE(watch->Handle(), first);
        // Received queued, as the platform layer receives it.
        QObject receiver;
        QVector<QPair<quintptr, quintptr>> changes;
        connect(
            watch, &HandleWatch::Changed, &receiver,
            [&changes](quintptr old, quintptr now) {
                changes.append({old, now});
            },
            Qt::QueuedConnection);

        window.move(40, 30);
        window.resize(400, 300);
        window.hide();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window, 10000));
        QVector<quintptr> handles{first};
        for (int i = 0; i < recreations; ++i) {
            window.Recreate();
            QVERIFY(QTest::qWaitForWindowExposed(&window, 10000));
            handles.append(window.internalWinId());
        }

        QTRY_COMPARE_WITH_TIMEOUT(changes.size(), recreations, 10000);
        QCoreApplication::processEvents();
        QCOMPARE(changes.size(), recreations);
        for (int i = 0; i < recreations; ++i) {
            QVERIFY(handles[i + 1] != 0 && handles[i + 1] != handles[i]);
            QCOMPARE(changes[i].first, handles[i]);
            QCOMPARE(changes[i].second, handles[i + 1]);
        }
        QCOMPARE(watch->Handle(), window.internalWinId());
    }
};

QTEST_MAIN(HandleWatchTest)
#include "HandleWatchTest.moc"
