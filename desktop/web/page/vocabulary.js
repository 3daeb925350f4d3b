// The toolkit's names as this page reads them, one list per table, in the
// shape drovane-web-sample-screen --vocabulary prints the toolkit's own: the
// browser tests fail when the two differ, so a name the toolkit writes is
// never drawn as a guess, and the page keeps no branch for a name nobody
// writes.
import {
  viewTypes, alignments, truncations, buttonStyles, controlSizes, materials, backgroundShapes,
  colors, textStyles, fontWeights, fontDesigns,
} from './views.js';
import { curves } from './animations.js';
import { imagePositions } from './menubar.js';
import { windowKinds } from './windows.js';
import { lineCaps, paintModes, shapes } from './images.js';

const names = (table) => Object.keys(table);

export const vocabulary = {
  viewType: names(viewTypes),
  alignment: names(alignments),
  truncation: names(truncations),
  buttonStyle: names(buttonStyles),
  controlSize: names(controlSizes),
  material: names(materials),
  backgroundShape: names(backgroundShapes),
  curve: names(curves),
  color: names(colors),
  textStyle: names(textStyles),
  fontWeight: names(fontWeights),
  fontDesign: names(fontDesigns),
  imagePosition: names(imagePositions),
  windowKind: names(windowKinds),
  lineCap: names(lineCaps),
  paintMode: names(paintModes),
  shape: names(shapes),
};
