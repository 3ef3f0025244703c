// The views below the header scroll inside one element of the shell, so the header never leaves the
// window. A list finds that element from its own place in the page; a list drawn on its own (in a
// component test) scrolls with the window instead.

/** The attribute that marks the shell's scrolling element. */
export const VIEW_SCROLLER = "data-view-scroller";

export type ScrollSource = Element | Window;

export function scrollSourceOf(element: Element | null): ScrollSource {
  return element?.closest(`[${VIEW_SCROLLER}]`) ?? window;
}

/** Told apart by the element's side: a test environment's window is not always of its Window class. */
export function isWindow(source: ScrollSource | null): source is Window {
  return source !== null && !(source instanceof Element);
}

export function scrollTopOf(source: ScrollSource): number {
  return isWindow(source) ? source.scrollY : source.scrollTop;
}

export function scrollSourceTo(source: ScrollSource, top: number): void {
  if (isWindow(source)) source.scrollTo(0, top);
  else source.scrollTop = top;
}

/** Where the element starts below the top of what the source scrolls, wherever it is scrolled to. */
export function offsetInSource(element: Element, source: ScrollSource): number {
  const top = element.getBoundingClientRect().top;
  if (isWindow(source)) return top + source.scrollY;
  return top - source.getBoundingClientRect().top - source.clientTop + source.scrollTop;
}
