// The page's text is set in Inter, whose faces the style sheet holds inline (theme/type.css). The
// engine decodes a web font only once a layout asks for it, and a first layout that has to begin
// without the faces takes some 25 ms longer. Asked for before the first render, they decode while
// React builds the first view, and that view's first layout finds them ready.

/** Starts decoding the upright faces, Latin and Latin Extended-A, which every view shows. */
export function loadFontsEarly(): void {
  // A face that fails to load leaves the text to the fallback fonts, as the style sheet says.
  document.fonts.load('1em "Inter"', "aą").catch(() => undefined);
}
