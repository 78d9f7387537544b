#pragma once
// Per-thread state that needs cleaning up when its thread ends, without a thread_local object
// of a type with a destructor: glibc registers such a destructor on the object's first use
// with an allocation of its own, and ends the process ("failed to register TLS destructor")
// when that allocation fails. Here the thread's storage is plain bytes, and the clean-up is a
// pthread key's, registered once per thread by pthread_setspecific, whose failure is an answer
// that the caller can act on. The main thread's state is not destroyed at exit (no key's
// clean-up runs for it), as the process's memory goes then anyway.
#include <pthread.h>

#include <new>

template <class T>
class ThreadState {
public:
    // This thread's T, made on first use; null when it cannot be made for want of memory or its
    // clean-up cannot be registered.
    static T *Find() noexcept
    {
        T *&slot = ThisThread();
        return slot ? slot : Make(slot);
    }

    // This thread's T when it has been made; never makes it, so never allocates.
    static T *Made() noexcept { return ThisThread(); }

    // The same as Find, throwing bad_alloc where Find gives null.
    static T &Get()
    {
        if (T *state = Find())
            return *state;
        throw std::bad_alloc();
    }

private:
    // Zero-initialised and trivially destructible: no initialiser runs and nothing is registered.
    // The T itself is on the heap: where thread_local storage is emulated (mingw-w64), that
    // storage may be freed before the key's clean-up runs at the thread's end.
    static T *&ThisThread() noexcept
    {
        thread_local T *slot;
        return slot;
    }

    static void Destroy(void *state) noexcept
    {
        delete static_cast<T *>(state);
#ifndef _WIN32
        ThisThread() = nullptr;  // a later clean-up that asks again gets a new one
#endif
    }

    struct Key {
        pthread_key_t key{};
        bool made = false;
        Key() noexcept { made = pthread_key_create(&key, Destroy) == 0; }
    };

    static T *Make(T *&slot) noexcept
    {
        static const Key key;  // glibc's keys are a fixed table: making one allocates nothing
        if (!key.made)
            return nullptr;
        T *state = new (std::nothrow) T();
        if (!state)
            return nullptr;
        if (pthread_setspecific(key.key, state) != 0) {
            delete state;
            return nullptr;
        }
        slot = state;
        return state;
    }
};
