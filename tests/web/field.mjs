// Where the game draws, for the browser tests: the ship's start and its
// area, the weapon cards of the bottom strip, the title text; and which
// card is lit.
export const ShipStartX = 200, ShipStartY = 508;
export const ShipMinX = 50, ShipMaxX = 1000, ShipMinY = 150, ShipMaxY = 866;
export const CardX = [671, 864, 1057], CardY = 981, CardWidth = 180, CardHeight = 80;
export const TitleTextX = 210, TitleTextY = 300;

export const box = (x, y, width, height) => ({ x, y, width, height });

// The lit weapon card, 0..2, or -1 when none stands out.
export function selectedCard(shot) {
  const luma = CardX.map((x) => shot.meanLuma(x + 10, CardY + 10, x + CardWidth - 10, CardY + CardHeight - 10));
  for (let i = 0; i < 3; i++)
    if (luma[i] > 1.8 * luma[(i + 1) % 3] && luma[i] > 1.8 * luma[(i + 2) % 3])
      return i;
  return -1;
}
