// Makes the parts of one graph control; the web process draws graphs for
// the browser. Stateless: every graph control gets a new one.
#pragma once

class GraphFactoryAbs {
 public:
  virtual ~GraphFactoryAbs() {}
  virtual bool IsWeb() const = 0;
};

class GraphFactoryDefault : public GraphFactoryAbs {
 public:
  bool IsWeb() const override { return false; }
};

class GraphFactoryWeb : public GraphFactoryAbs {
 public:
  bool IsWeb() const override { return true; }
};
