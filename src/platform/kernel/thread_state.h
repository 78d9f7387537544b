#pragma once
// Per-thread state that needs cleaning up when its thread ends, on the heap behind a pthread
// key instead of in a thread_local object. A library that a program loads at run time (as
// Python loads libkelvara.so) has its thread_local objects in a block that ld.so allocates on a
// thread's first touch, ending the process when that allocation fails, and that glibc frees on
// another thread after a detached thread has gone; a thread_local of a type with a destructor
// also has glibc register that destructor with an allocation of its own, ending the process
// ("failed to register TLS destructor") when it fails. Here making the state is an allocation
// whose failure is an answer that the caller can act on, the key's value lives in the thread's
// own descriptor (glibc's first 32 keys need no memory), and the key's clean-up ends the state
// on its own thread (where thread_local storage is emulated, as by mingw-w64, that storage may
// even be freed before the clean-up runs). The main thread's state is not destroyed at exit (no
// key's clean-up runs for it), as the process's memory goes then anyway.
#include <pthread.h>

#include <new>

template <class T>
class ThreadState {
public:
    // This thread's T, made on first use; null when it cannot be made for want of memory or its
    // clean-up cannot be registered.
    static T *Find() noexcept
    {
        const Key &key = TheKey();
        if (!key.made)
            return nullptr;
        if (void *state = pthread_getspecific(key.key))
            return static_cast<T *>(state);
        T *state = nullptr;
        try {
            state = new T();
        } catch (const std::bad_alloc &) {
            return nullptr;
        }
        if (pthread_setspecific(key.key, state) != 0) {
            delete state;
            return nullptr;
        }
        return state;
    }

    // This thread's T when it has been made; never makes it, so never allocates.
    static T *Made() noexcept
    {
        const Key &key = TheKey();
        return key.made ? static_cast<T *>(pthread_getspecific(key.key)) : nullptr;
    }

    // The same as Find, throwing bad_alloc where Find gives null.
    static T &Get()
    {
        if (T *state = Find())
            return *state;
        throw std::bad_alloc();
    }

private:
    // The key's value is null by the time this runs: a T asked for again by a later clean-up of
    // the same thread is made anew, and ended in the next round.
    static void Destroy(void *state) noexcept { delete static_cast<T *>(state); }

    struct Key {
        pthread_key_t key{};
        bool made = false;
        Key() noexcept { made = pthread_key_create(&key, Destroy) == 0; }
    };

    static const Key &TheKey() noexcept
    {
        static const Key key;  // glibc's keys are a fixed table: making one allocates nothing
        return key;
    }
};
