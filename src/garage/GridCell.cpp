/*
 * Copies a node's fields into the cell, which then holds its own state.
 */
#include "garage/GridCell.h"

namespace MergeSystem {

void GridCell::SetData(const Node& node) {
  cellID = node.cellID;
  Xcode = node.Xcode;
  Ycode = node.Ycode;
  isPlacable = node.isPlacable;
  placedObject = node.placedObject;
  cellPosition = node.cellPosition;
  obj = node.obj;
}

}  // namespace MergeSystem
