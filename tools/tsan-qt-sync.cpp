// Linked only into ThreadSanitizer builds (ORV_TSAN, see tools/tsan.sh).
//
// Qt is not built with ThreadSanitizer, and QMutex::lock/unlock/tryLock and
// QWaitCondition::wait live out of line in libQt5Core, where their futex and atomic
// operations are invisible to it. Without this file TSan would see no order at all
// between two threads that share a QMutex and would report every guarded field as a
// race. Each function below has the name of the Qt one, so the dynamic linker binds the
// program's calls here (this library comes before libQt5Core in the search order); it
// tells TSan what the lock does and then calls Qt's own function.
//
// The end of a QThread is another order TSan cannot see: Qt's threads are detached and
// QThread::wait returns on a flag set inside Qt. See ThreadEnded below. The third is the
// queue of posted events (queued calls and signals): see Posted below.
#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>
#include <QMutex>
#include <QObject>
#include <QReadWriteLock>
#include <QSemaphore>
#include <QThread>
#include <QWaitCondition>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <map>
#include <mutex>
#include <pthread.h>
#include <sanitizer/tsan_interface.h>
#include <sched.h>

extern "C" {
// TSan run-time entry points without a declaration in its public header.
void AnnotateIgnoreSyncBegin(const char* file, int line);
void AnnotateIgnoreSyncEnd(const char* file, int line);
void __tsan_ignore_thread_begin();
void __tsan_ignore_thread_end();
void AnnotateIgnoreReadsBegin(const char* file, int line);
void AnnotateIgnoreReadsEnd(const char* file, int line);
}

namespace {

// Qt's own definition of a symbol that this library covers.
void* Next(const char* name) {
    void* f = dlvsym(RTLD_NEXT, name, "Qt_5");
    if (!f) f = dlsym(RTLD_NEXT, name);
    if (!f) {
        std::fprintf(stderr, "tsan-qt-sync: %s not found in Qt\n", name);
        std::abort();
    }
    return f;
}

template <typename F> F Real(const char* name) {
    return reinterpret_cast<F>(Next(name));
}

unsigned Kind(const QMutex* m) {
    return m->isRecursive() ? unsigned(__tsan_mutex_write_reentrant) : 0u;
}

void Locked(QMutex* m) {
    __tsan_mutex_pre_lock(m, Kind(m));
    __tsan_mutex_post_lock(m, Kind(m), 0);
}

void Unlocking(QMutex* m) {
    __tsan_mutex_pre_unlock(m, 0);
    __tsan_mutex_post_unlock(m, 0);
}

} // namespace

QMutex::~QMutex() {
    static auto real = Real<void (*)(QMutex*)>("_ZN6QMutexD1Ev");
    __tsan_mutex_destroy(this, 0);
    real(this);
}

void QMutex::lock() QT_MUTEX_LOCK_NOEXCEPT {
    static auto real = Real<void (*)(QMutex*)>("_ZN6QMutex4lockEv");
    const unsigned kind = Kind(this);
    __tsan_mutex_pre_lock(this, kind);
    real(this);
    __tsan_mutex_post_lock(this, kind, 0);
}

bool QMutex::tryLock(int timeout) QT_MUTEX_LOCK_NOEXCEPT {
    static auto real = Real<bool (*)(QMutex*, int)>("_ZN6QMutex7tryLockEi");
    const unsigned kind = Kind(this) | __tsan_mutex_try_lock;
    __tsan_mutex_pre_lock(this, kind);
    const bool ok = real(this, timeout);
    __tsan_mutex_post_lock(this, ok ? kind : kind | __tsan_mutex_try_lock_failed, 0);
    return ok;
}

void QMutex::unlock() noexcept {
    static auto real = Real<void (*)(QMutex*)>("_ZN6QMutex6unlockEv");
    __tsan_mutex_pre_unlock(this, 0);
    real(this);
    __tsan_mutex_post_unlock(this, 0);
}

// QBasicMutex::lock/unlock are inline: their uncontended atomics are compiled into the
// program and seen; only the contended path comes here.
void QBasicMutex::lockInternal() QT_MUTEX_LOCK_NOEXCEPT {
    static auto real = Real<void (*)(QBasicMutex*)>("_ZN11QBasicMutex12lockInternalEv");
    real(this);
    __tsan_acquire(this);
}

bool QBasicMutex::lockInternal(int timeout) QT_MUTEX_LOCK_NOEXCEPT {
    static auto real = Real<bool (*)(QBasicMutex*, int)>("_ZN11QBasicMutex12lockInternalEi");
    const bool ok = real(this, timeout);
    if (ok) __tsan_acquire(this);
    return ok;
}

void QBasicMutex::unlockInternal() noexcept {
    static auto real = Real<void (*)(QBasicMutex*)>("_ZN11QBasicMutex14unlockInternalEv");
    __tsan_release(this);
    real(this);
}

// The wait gives the mutex up and takes it again inside Qt.
bool QWaitCondition::wait(QMutex* lockedMutex, QDeadlineTimer deadline) {
    static auto real = Real<bool (*)(QWaitCondition*, QMutex*, QDeadlineTimer)>(
        "_ZN14QWaitCondition4waitEP6QMutex14QDeadlineTimer");
    Unlocking(lockedMutex);
    const bool woken = real(this, lockedMutex, deadline);
    Locked(lockedMutex);
    return woken;
}

bool QWaitCondition::wait(QMutex* lockedMutex, unsigned long time) {
    static auto real = Real<bool (*)(QWaitCondition*, QMutex*, unsigned long)>(
        "_ZN14QWaitCondition4waitEP6QMutexm");
    Unlocking(lockedMutex);
    const bool woken = real(this, lockedMutex, time);
    Locked(lockedMutex);
    return woken;
}

bool QWaitCondition::wait(QReadWriteLock* lockedReadWriteLock, QDeadlineTimer deadline) {
    static auto real = Real<bool (*)(QWaitCondition*, QReadWriteLock*, QDeadlineTimer)>(
        "_ZN14QWaitCondition4waitEP14QReadWriteLock14QDeadlineTimer");
    __tsan_release(lockedReadWriteLock);
    const bool woken = real(this, lockedReadWriteLock, deadline);
    __tsan_acquire(lockedReadWriteLock);
    return woken;
}

bool QWaitCondition::wait(QReadWriteLock* lockedReadWriteLock, unsigned long time) {
    static auto real = Real<bool (*)(QWaitCondition*, QReadWriteLock*, unsigned long)>(
        "_ZN14QWaitCondition4waitEP14QReadWriteLockm");
    __tsan_release(lockedReadWriteLock);
    const bool woken = real(this, lockedReadWriteLock, time);
    __tsan_acquire(lockedReadWriteLock);
    return woken;
}

// QReadWriteLock (Qt Multimedia guards its device lists with one): its unlock does not
// say whether it ends a read or a write, so it is told to TSan as plain order, every
// unlock before every later lock.
void QReadWriteLock::lockForRead() {
    static auto real = Real<void (*)(QReadWriteLock*)>("_ZN14QReadWriteLock11lockForReadEv");
    real(this);
    __tsan_acquire(this);
}

void QReadWriteLock::lockForWrite() {
    static auto real = Real<void (*)(QReadWriteLock*)>("_ZN14QReadWriteLock12lockForWriteEv");
    real(this);
    __tsan_acquire(this);
}

bool QReadWriteLock::tryLockForRead() {
    static auto real = Real<bool (*)(QReadWriteLock*)>("_ZN14QReadWriteLock14tryLockForReadEv");
    const bool ok = real(this);
    if (ok) __tsan_acquire(this);
    return ok;
}

bool QReadWriteLock::tryLockForRead(int timeout) {
    static auto real =
        Real<bool (*)(QReadWriteLock*, int)>("_ZN14QReadWriteLock14tryLockForReadEi");
    const bool ok = real(this, timeout);
    if (ok) __tsan_acquire(this);
    return ok;
}

bool QReadWriteLock::tryLockForWrite() {
    static auto real = Real<bool (*)(QReadWriteLock*)>("_ZN14QReadWriteLock15tryLockForWriteEv");
    const bool ok = real(this);
    if (ok) __tsan_acquire(this);
    return ok;
}

bool QReadWriteLock::tryLockForWrite(int timeout) {
    static auto real =
        Real<bool (*)(QReadWriteLock*, int)>("_ZN14QReadWriteLock15tryLockForWriteEi");
    const bool ok = real(this, timeout);
    if (ok) __tsan_acquire(this);
    return ok;
}

void QReadWriteLock::unlock() {
    static auto real = Real<void (*)(QReadWriteLock*)>("_ZN14QReadWriteLock6unlockEv");
    __tsan_release(this);
    real(this);
}

// A release hands over what the releasing thread wrote to the thread that acquires.
void QSemaphore::release(int n) {
    static auto real = Real<void (*)(QSemaphore*, int)>("_ZN10QSemaphore7releaseEi");
    __tsan_release(this);
    real(this, n);
}

void QSemaphore::acquire(int n) {
    static auto real = Real<void (*)(QSemaphore*, int)>("_ZN10QSemaphore7acquireEi");
    real(this, n);
    __tsan_acquire(this);
}

bool QSemaphore::tryAcquire(int n) {
    static auto real = Real<bool (*)(QSemaphore*, int)>("_ZN10QSemaphore10tryAcquireEi");
    const bool ok = real(this, n);
    if (ok) __tsan_acquire(this);
    return ok;
}

bool QSemaphore::tryAcquire(int n, int timeout) {
    static auto real = Real<bool (*)(QSemaphore*, int, int)>("_ZN10QSemaphore10tryAcquireEii");
    const bool ok = real(this, n, timeout);
    if (ok) __tsan_acquire(this);
    return ok;
}

// --- The end of a QThread.
//
// Qt calls pthread_testcancel exactly once per QThread, in its start routine just before
// run(): there the thread's QThread is known, and a thread-specific value is set whose
// destructor runs when the thread exits, after everything Qt does when run() returns.
// That destructor releases on the QThread's address and counts the run as ended; a wait,
// isFinished or isRunning that sees the thread finished waits for that count (it comes
// a moment later) and acquires, as a join would.
namespace {

struct Runs {
    unsigned started = 0;
    unsigned ended = 0;
};

std::mutex runsLock;
std::map<const QThread*, Runs>& RunsOf() {
    static std::map<const QThread*, Runs> runs;
    return runs;
}

// The bookkeeping must not itself order the threads, nor be checked.
template <typename F> auto Quietly(F f) {
    AnnotateIgnoreSyncBegin(__FILE__, __LINE__);
    __tsan_ignore_thread_begin();
    decltype(f(RunsOf())) result;
    {
        std::lock_guard<std::mutex> locker(runsLock);
        result = f(RunsOf());
    }
    __tsan_ignore_thread_end();
    AnnotateIgnoreSyncEnd(__FILE__, __LINE__);
    return result;
}

void RunEnded(void* thread) {
    __tsan_release(thread);
    Quietly([thread](std::map<const QThread*, Runs>& runs) {
        ++runs[static_cast<const QThread*>(thread)].ended;
        return 0;
    });
}

pthread_key_t EndKey() {
    static pthread_key_t key = [] {
        pthread_key_t k;
        pthread_key_create(&k, RunEnded);
        return k;
    }();
    return key;
}

bool CalledFromQtCore(void* address) {
    Dl_info info;
    return dladdr(address, &info) && info.dli_fname && std::strstr(info.dli_fname, "libQt5Core");
}

// The thread has finished in Qt's eyes: wait for its exit and take its order.
void ThreadEnded(const QThread* thread) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
        const bool done = Quietly([thread](std::map<const QThread*, Runs>& runs) {
            auto it = runs.find(thread);
            return it == runs.end() || it->second.ended >= it->second.started;
        });
        if (done || std::chrono::steady_clock::now() > limit) break;
        sched_yield();
    }
    __tsan_acquire(const_cast<QThread*>(thread));
}

} // namespace

extern "C" void pthread_testcancel() {
    static auto real = Real<void (*)()>("pthread_testcancel");
    if (CalledFromQtCore(__builtin_return_address(0))) {
        if (QThread* self = QThread::currentThread()) {
            Quietly([self](std::map<const QThread*, Runs>& runs) {
                ++runs[self].started;
                return 0;
            });
            pthread_setspecific(EndKey(), self);
        }
    }
    real();
}

bool QThread::wait(QDeadlineTimer deadline) {
    static auto real =
        Real<bool (*)(QThread*, QDeadlineTimer)>("_ZN7QThread4waitE14QDeadlineTimer");
    const bool ended = real(this, deadline);
    if (ended) ThreadEnded(this);
    return ended;
}

bool QThread::wait(unsigned long time) {
    static auto real = Real<bool (*)(QThread*, unsigned long)>("_ZN7QThread4waitEm");
    const bool ended = real(this, time);
    if (ended) ThreadEnded(this);
    return ended;
}

bool QThread::isFinished() const {
    static auto real = Real<bool (*)(const QThread*)>("_ZNK7QThread10isFinishedEv");
    const bool finished = real(this);
    if (finished) ThreadEnded(this);
    return finished;
}

bool QThread::isRunning() const {
    static auto real = Real<bool (*)(const QThread*)>("_ZNK7QThread9isRunningEv");
    const bool running = real(this);
    if (!running) ThreadEnded(this);
    return running;
}

// --- Posted events.
//
// An event posted to an object is handled after the post: Qt orders the two through its
// post-event lock and its atomics, which TSan cannot see. Each way the program posts
// releases on the receiving object and the receiving object's event handler acquires it.
// Queued signals are posted inside Qt to receivers that are not known at the emit: every
// emit releases on one address that every queued call acquires, so a queued slot is
// ordered after every emit before it (a little more order than Qt gives, never less).
namespace {

char queuedSignals;

void Posting(const void* receiver) {
    if (receiver) __tsan_release(const_cast<void*>(receiver));
}

void Received(QObject* receiver, const QEvent* event) {
    __tsan_acquire(receiver);
    // Qt makes the event inside the post, after the release: reading its type here is
    // ordered by Qt's own hand-over, which TSan cannot see.
    AnnotateIgnoreReadsBegin(__FILE__, __LINE__);
    const bool metaCall = event && event->type() == QEvent::MetaCall;
    AnnotateIgnoreReadsEnd(__FILE__, __LINE__);
    if (metaCall) __tsan_acquire(&queuedSignals);
}

} // namespace

void QCoreApplication::postEvent(QObject* receiver, QEvent* event, int priority) {
    static auto real = Real<void (*)(QObject*, QEvent*, int)>(
        "_ZN16QCoreApplication9postEventEP7QObjectP6QEventi");
    Posting(receiver);
    real(receiver, event, priority);
}

void QObject::deleteLater() {
    static auto real = Real<void (*)(QObject*)>("_ZN7QObject11deleteLaterEv");
    Posting(this);
    real(this);
}

bool QMetaObject::invokeMethodImpl(QObject* object, QtPrivate::QSlotObjectBase* slot,
                                   Qt::ConnectionType type, void* ret) {
    static auto real =
        Real<bool (*)(QObject*, QtPrivate::QSlotObjectBase*, Qt::ConnectionType, void*)>(
            "_ZN11QMetaObject16invokeMethodImplEP7QObjectPN9QtPrivate15QSlotObjectBaseEN2Qt14"
            "ConnectionTypeEPv");
    Posting(object);
    return real(object, slot, type, ret);
}

bool QMetaObject::invokeMethod(QObject* object, const char* member, Qt::ConnectionType type,
                               QGenericReturnArgument ret, QGenericArgument a0, QGenericArgument a1,
                               QGenericArgument a2, QGenericArgument a3, QGenericArgument a4,
                               QGenericArgument a5, QGenericArgument a6, QGenericArgument a7,
                               QGenericArgument a8, QGenericArgument a9) {
    using A = QGenericArgument;
    static auto real = Real<bool (*)(QObject*, const char*, Qt::ConnectionType,
                                     QGenericReturnArgument, A, A, A, A, A, A, A, A, A, A)>(
        "_ZN11QMetaObject12invokeMethodEP7QObjectPKcN2Qt14ConnectionTypeE22QGenericReturnArgument"
        "16QGenericArgumentS7_S7_S7_S7_S7_S7_S7_S7_S7_");
    Posting(object);
    return real(object, member, type, ret, a0, a1, a2, a3, a4, a5, a6, a7, a8, a9);
}

void QMetaObject::activate(QObject* sender, int signalIndex, void** argv) {
    static auto real =
        Real<void (*)(QObject*, int, void**)>("_ZN11QMetaObject8activateEP7QObjectiPPv");
    Posting(&queuedSignals);
    real(sender, signalIndex, argv);
}

void QMetaObject::activate(QObject* sender, const QMetaObject* meta, int localIndex, void** argv) {
    static auto real = Real<void (*)(QObject*, const QMetaObject*, int, void**)>(
        "_ZN11QMetaObject8activateEP7QObjectPKS_iPPv");
    Posting(&queuedSignals);
    real(sender, meta, localIndex, argv);
}

void QMetaObject::activate(QObject* sender, int signalOffset, int localIndex, void** argv) {
    static auto real =
        Real<void (*)(QObject*, int, int, void**)>("_ZN11QMetaObject8activateEP7QObjectiiPPv");
    Posting(&queuedSignals);
    real(sender, signalOffset, localIndex, argv);
}

// The program's QObject and QThread subclasses take these from their vtables, which the
// dynamic linker fills with the first definition it finds: this one.
bool QObject::event(QEvent* event) {
    static auto real = Real<bool (*)(QObject*, QEvent*)>("_ZN7QObject5eventEP6QEvent");
    Received(this, event);
    return real(this, event);
}

bool QThread::event(QEvent* event) {
    static auto real = Real<bool (*)(QThread*, QEvent*)>("_ZN7QThread5eventEP6QEvent");
    Received(this, event);
    return real(this, event);
}
