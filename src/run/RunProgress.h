#pragma once
// A run's progress bar, as the window and the command line draw it. The
// worker steps it once before each category (or once per item of a seller's
// list); within a category the bar also moves per item, by the category's
// share divided by its items, so a long category does not leave it standing
// still. The bar counts in parts of a step to allow that.
namespace brisvane {

class RunProgress {
 public:
  // steps: the categories or items of the run. itemsWithinSteps: a search
  // run, whose item counts move the bar within the current step.
  void Reset(int steps, bool itemsWithinSteps);
  void Step();
  // done (the one being fetched included) of limit items of the current step;
  // a limit of 0: the step found nothing to fetch.
  void Items(int done, int limit);

  int Value() const;
  int Maximum() const { return m_steps * m_parts; }

 private:
  int m_steps = 0;
  int m_parts = 1;  // the bar's units per step
  int m_taken = 0;  // steps taken so far
  int m_itemParts = 0;
  bool m_itemsWithinSteps = false;
};

}  // namespace brisvane
