#ifndef FOUNDATION_GSTACK_H
#define FOUNDATION_GSTACK_H

// gStack<T>: a last-in, first-out stack of values held in one growable
// array.
//
// Invariants: 0 <= depth <= capacity and capacity >= 1; slot 0 is the
// bottom and slot depth - 1 the top. Every slot is a constructed T; slots at
// or above depth hold no observable value. The array
// grows by at least 10 slots and at least doubles, so n pushes cost O(n)
// copies in all; it never shrinks. A stack of pointers never owns what they
// point to.

#include <algorithm>
#include <climits>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

#include "foundation/gtext.h"

template <class T>
class gStack {
 public:
  class StackUnderflow : public gException {
   public:
    ~StackUnderflow() override = default;
    gText Message() const override { return "gStack underflow error"; }
  };

  // An empty stack with room for size values. A size below 1 throws
  // StackUnderflow and makes no stack.
  explicit gStack(int size);
  gStack(const gStack<T> &) = delete;
  gStack<T> &operator=(const gStack<T> &) = delete;
  virtual ~gStack() { delete[] stack; }

  // Puts value on top, growing the array first when it is full. When the
  // growth fails the stack is as it was.
  void Push(T value);
  // Takes the top value off and returns it; StackUnderflow on an empty
  // stack, which then stays empty and usable.
  T Pop();
  // The top value, which the caller may change; StackUnderflow when empty.
  T &Peek();
  int Depth() const { return depth; }
  // Empties the stack; the array and its size stay.
  gStack<T> &Flush() {
    depth = 0;
    return *this;
  }

 private:
  // Moves the values to a new array of n slots; nothing happens when n <=
  // depth.
  void Grow(int n);
  // Grows a full array by at least 10 slots, at least doubling it.
  void GrowForPush();

  int depth;
  int capacity;
  T *stack;
};

template <class T>
gStack<T>::gStack(int size) : depth(0), capacity(size), stack(nullptr) {
  if (size < 1) throw StackUnderflow();
  stack = new T[size]();
}

template <class T>
void gStack<T>::Grow(int n) {
  if (n <= depth) return;
  // The new slots above depth are written before they are read, so plain
  // types need no zeroing; class types are default-constructed.
  std::unique_ptr<T[]> fresh(new T[n]);
  if constexpr (std::is_nothrow_move_assignable_v<T>)
    std::move(stack, stack + depth, fresh.get());
  else
    std::copy(stack, stack + depth, fresh.get());
  delete[] stack;
  stack = fresh.release();
  capacity = n;
}

template <class T>
void gStack<T>::GrowForPush() {
  if (capacity == INT_MAX) throw std::bad_alloc();
  const long long grown = static_cast<long long>(capacity) + (capacity > 10 ? capacity : 10);
  Grow(grown > INT_MAX ? INT_MAX : static_cast<int>(grown));
}

template <class T>
inline void gStack<T>::Push(T value) {
  if (depth >= capacity) GrowForPush();
  stack[depth] = std::move(value);  // a free slot: a throw here changes nothing
  ++depth;
}

template <class T>
inline T gStack<T>::Pop() {
  if (depth == 0) throw StackUnderflow();
  T top(std::move_if_noexcept(stack[depth - 1]));
  --depth;
  return top;
}

template <class T>
inline T &gStack<T>::Peek() {
  if (depth == 0) throw StackUnderflow();
  return stack[depth - 1];
}

extern template class gStack<bool>;
extern template class gStack<int>;
extern template class gStack<gText>;
extern template class gStack<void *>;

#endif  // FOUNDATION_GSTACK_H
