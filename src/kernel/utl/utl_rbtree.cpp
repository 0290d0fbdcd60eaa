// Red-black tree over nodes embedded in the callers' records: the balancing after an insert
// and the removal of a node with its rebalancing. The callers own the ordering; the tree only
// keeps its shape and colours.
#include "utl.h"

static bool is_red(const utl_rb_node* n) { return n != nullptr && n->colour == UTL_RB_RED; }

// Puts n in old's place under old's parent (or at the root).
static void replace_child(utl_rb_node* parent, utl_rb_node* old, utl_rb_node* n, utl_rb_node** root) {
  if (parent == nullptr)
    *root = n;
  else if (parent->left == old)
    parent->left = n;
  else
    parent->right = n;
}

static void rotate_left(utl_rb_node* x, utl_rb_node** root) {
  utl_rb_node* y = x->right;
  x->right = y->left;
  if (y->left) y->left->parent = x;
  y->parent = x->parent;
  replace_child(x->parent, x, y, root);
  y->left = x;
  x->parent = y;
}

static void rotate_right(utl_rb_node* x, utl_rb_node** root) {
  utl_rb_node* y = x->left;
  x->left = y->right;
  if (y->right) y->right->parent = x;
  y->parent = x->parent;
  replace_child(x->parent, x, y, root);
  y->right = x;
  x->parent = y;
}

extern "C" void utl_rb_insert_fix(utl_rb_node* node, utl_rb_node** root) {
  node->colour = UTL_RB_RED;
  utl_rb_node* z = node;
  utl_rb_node* p;
  while ((p = z->parent) != nullptr && p->colour == UTL_RB_RED) {
    utl_rb_node* g = p->parent;
    if (g == nullptr) break;   // a red root; painted black below
    if (p == g->left) {
      utl_rb_node* u = g->right;
      if (is_red(u)) {
        p->colour = UTL_RB_BLACK;
        u->colour = UTL_RB_BLACK;
        g->colour = UTL_RB_RED;
        z = g;
        continue;
      }
      if (z == p->right) {
        rotate_left(p, root);
        z = p;
        p = z->parent;
      }
      p->colour = UTL_RB_BLACK;
      g->colour = UTL_RB_RED;
      rotate_right(g, root);
    } else {
      utl_rb_node* u = g->left;
      if (is_red(u)) {
        p->colour = UTL_RB_BLACK;
        u->colour = UTL_RB_BLACK;
        g->colour = UTL_RB_RED;
        z = g;
        continue;
      }
      if (z == p->left) {
        rotate_right(p, root);
        z = p;
        p = z->parent;
      }
      p->colour = UTL_RB_BLACK;
      g->colour = UTL_RB_RED;
      rotate_left(g, root);
    }
  }
  (*root)->colour = UTL_RB_BLACK;
}

// Restores the black heights after a black node was taken out above x (x may be null; parent
// is then its parent).
static void erase_fix(utl_rb_node* x, utl_rb_node* parent, utl_rb_node** root) {
  while (x != *root && !is_red(x)) {
    if (x == parent->left) {
      utl_rb_node* w = parent->right;
      if (is_red(w)) {
        w->colour = UTL_RB_BLACK;
        parent->colour = UTL_RB_RED;
        rotate_left(parent, root);
        w = parent->right;
      }
      if (!is_red(w->left) && !is_red(w->right)) {
        w->colour = UTL_RB_RED;
        x = parent;
        parent = x->parent;
        continue;
      }
      if (!is_red(w->right)) {
        w->left->colour = UTL_RB_BLACK;
        w->colour = UTL_RB_RED;
        rotate_right(w, root);
        w = parent->right;
      }
      w->colour = parent->colour;
      parent->colour = UTL_RB_BLACK;
      w->right->colour = UTL_RB_BLACK;
      rotate_left(parent, root);
    } else {
      utl_rb_node* w = parent->left;
      if (is_red(w)) {
        w->colour = UTL_RB_BLACK;
        parent->colour = UTL_RB_RED;
        rotate_right(parent, root);
        w = parent->left;
      }
      if (!is_red(w->left) && !is_red(w->right)) {
        w->colour = UTL_RB_RED;
        x = parent;
        parent = x->parent;
        continue;
      }
      if (!is_red(w->left)) {
        w->right->colour = UTL_RB_BLACK;
        w->colour = UTL_RB_RED;
        rotate_left(w, root);
        w = parent->left;
      }
      w->colour = parent->colour;
      parent->colour = UTL_RB_BLACK;
      w->left->colour = UTL_RB_BLACK;
      rotate_right(parent, root);
    }
    x = *root;
    break;
  }
  if (x) x->colour = UTL_RB_BLACK;
}

extern "C" void utl_rb_erase(utl_rb_node* node, utl_rb_node** root) {
  utl_rb_node* child;
  utl_rb_node* parent;
  uint8_t colour;
  if (node->left == nullptr || node->right == nullptr) {
    child = node->left ? node->left : node->right;
    parent = node->parent;
    colour = node->colour;
    if (child) child->parent = parent;
    replace_child(parent, node, child, root);
  } else {
    // Two children: the in-order successor takes the node's place and colour; the
    // successor's old place is where the tree lost a node.
    utl_rb_node* succ = node->right;
    while (succ->left) succ = succ->left;
    child = succ->right;
    parent = succ->parent;
    colour = succ->colour;
    if (parent == node) {
      parent = succ;   // the successor keeps its right subtree
    } else {
      if (child) child->parent = parent;
      parent->left = child;
      succ->right = node->right;
      node->right->parent = succ;
    }
    succ->parent = node->parent;
    succ->colour = node->colour;
    succ->left = node->left;
    node->left->parent = succ;
    replace_child(node->parent, node, succ, root);
  }
  node->parent = node->left = node->right = nullptr;
  if (colour == UTL_RB_BLACK) erase_fix(child, parent, root);
}
