// The root of every polymorphic object of the lister: what the object list
// needs in order to own, delete and compare the objects it holds.
#pragma once

class CObjectBase {
 public:
  virtual ~CObjectBase() = default;
  bool isEmpty() const { return !isValid(); }
  virtual bool isValid() const { return false; }
  // A new object equal to this one; the root answers the object itself.
  virtual CObjectBase* clone() { return this; }
  // Identity, not value.
  virtual bool isSame(const CObjectBase* other) const { return other == this; }
};
