// gTree<T>: an ordered tree of values.  Each node owns its children, which
// are kept first to last as a doubly linked sibling chain.

#ifndef POLY_GTREE_H
#define POLY_GTREE_H

#include <cassert>

#include "foundation/glist.h"

template <class T>
class gTree;

template <class T>
class gTreeNode {
 public:
  const T &GetData() const { return data; }
  gTreeNode *GetParent() const { return parent; }
  gTreeNode *GetPrev() const { return prev; }
  gTreeNode *GetNext() const { return next; }
  gTreeNode *GetEldest() const { return eldest; }
  gTreeNode *GetYoungest() const { return youngest; }

 private:
  friend class gTree<T>;

  T data;
  gTreeNode *parent, *prev, *next, *eldest, *youngest;

  gTreeNode(const T &value, gTreeNode *p, gTreeNode *before)
      : data(value), parent(p), prev(before), next(nullptr), eldest(nullptr), youngest(nullptr) {}
  // Deletes the subtree, children before parents.  Iterative over the
  // siblings so that wide trees do not deepen the stack.
  ~gTreeNode() {
    gTreeNode *child = eldest;
    while (child != nullptr) {
      gTreeNode *following = child->next;
      delete child;
      child = following;
    }
  }
};

template <class T>
class gTree {
 public:
  explicit gTree(const T &value) : root(new gTreeNode<T>(value, nullptr, nullptr)) {}
  gTree(const gTree &);
  gTree &operator=(const gTree &) = delete;
  virtual ~gTree() { Flush(); }

  gTreeNode<T> *RootNode() const { return root; }
  // Appends a new last child of n holding the value.
  void InsertAt(const T &value, gTreeNode<T> *n);
  gList<gTreeNode<T> *> Children(const gTreeNode<T> *n) const;
  // Deletes every node; the tree is empty afterwards.
  void Flush();

 private:
  gTreeNode<T> *root;

  // No node at all; the state Flush leaves.
  gTree() : root(nullptr) {}
  void CopyChildren(const gTreeNode<T> *from, gTreeNode<T> *to);
};

// Delegates to the empty tree first, so that a copy failing part way is
// freed by the destructor.
template <class T>
gTree<T>::gTree(const gTree<T> &other) : gTree() {
  if (other.root == nullptr) return;
  root = new gTreeNode<T>(other.root->data, nullptr, nullptr);
  CopyChildren(other.root, root);
}

template <class T>
void gTree<T>::CopyChildren(const gTreeNode<T> *from, gTreeNode<T> *to) {
  for (const gTreeNode<T> *child = from->eldest; child != nullptr; child = child->next)
    InsertAt(child->data, to);
  const gTreeNode<T> *source = from->eldest;
  for (gTreeNode<T> *copy = to->eldest; copy != nullptr; copy = copy->next, source = source->next)
    CopyChildren(source, copy);
}

template <class T>
void gTree<T>::InsertAt(const T &value, gTreeNode<T> *n) {
  assert(n != nullptr);
  gTreeNode<T> *node = new gTreeNode<T>(value, n, n->youngest);
  if (n->youngest != nullptr)
    n->youngest->next = node;
  else
    n->eldest = node;
  n->youngest = node;
}

template <class T>
gList<gTreeNode<T> *> gTree<T>::Children(const gTreeNode<T> *n) const {
  assert(n != nullptr);
  gList<gTreeNode<T> *> children;
  for (gTreeNode<T> *child = n->eldest; child != nullptr; child = child->next)
    children.Append(child);
  return children;
}

template <class T>
void gTree<T>::Flush() {
  delete root;
  root = nullptr;
}

#endif  // POLY_GTREE_H
