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
        Slot &slot = ThisThread();
        return slot.made ? slot.Object() : Make(slot);
    }

    // This thread's T when it has been made; never makes it, so never allocates.
    static T *Made() noexcept
    {
        Slot &slot = ThisThread();
        return slot.made ? slot.Object() : nullptr;
    }

    // The same as Find, throwing bad_alloc where Find gives null.
    static T &Get()
    {
        if (T *state = Find())
            return *state;
        throw std::bad_alloc();
    }

private:
    struct Slot {
        alignas(T) unsigned char bytes[sizeof(T)];
        bool made;
        T *Object() noexcept { return std::launder(reinterpret_cast<T *>(bytes)); }
    };

    // Zero-initialised and trivially destructible: no initialiser runs and nothing is registered.
    static Slot &ThisThread() noexcept
    {
        thread_local Slot slot;
        return slot;
    }

    static void Destroy(void *state) noexcept
    {
        static_cast<T *>(state)->~T();
        ThisThread().made = false;
    }

    struct Key {
        pthread_key_t key{};
        bool made = false;
        Key() noexcept { made = pthread_key_create(&key, Destroy) == 0; }
    };

    static T *Make(Slot &slot) noexcept
    {
        static const Key key;  // glibc's keys are a fixed table: making one allocates nothing
        if (!key.made)
            return nullptr;
        T *state = nullptr;
        try {
            state = new (slot.bytes) T();
        } catch (const std::bad_alloc &) {
            return nullptr;
        }
        if (pthread_setspecific(key.key, state) != 0) {
            state->~T();
            return nullptr;
        }
        slot.made = true;
        return state;
    }
};
