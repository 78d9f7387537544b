// kelvara: Kelvara graphics libraries listed and rendered to placeable WMF and SVG.

/** A failure of the filter, with its code: 5301 Not my file, 5309 Bad file data, 5311 Out of
 * memory, 5313 Metafile failed. `message` is "TEXT (CODE)", `text` the text alone. */
export class KelvaraError extends Error {
    readonly name: 'KelvaraError';
    readonly code: number;
    readonly text: string;
}

export interface ListedGraphic {
    index: number;
    /** 8-bit: each character is one byte of the library (code 0 to 255). */
    name: string;
    /** The graphic's record offset in the library file. */
    offset: number;
}

export interface Listing {
    name: string;
    kind: 'square' | 'tall' | 'wide';
    count: number;
    graphics: ListedGraphic[];
}

/** A rendered graphic. width and height are its bounds in units of 1/2160 inch. */
export interface Picture {
    bytes: Uint8Array;
    width: number;
    height: number;
}

export interface SvgPicture extends Picture {
    text: string;
}

export class Library {
    /** Throws KelvaraError. */
    list(): Listing;
    /** What `kelvara list` prints (with json, `kelvara list --json`), as bytes. */
    listingText(json?: boolean): Uint8Array;
    /** The file-name stems `kelvara convert` gives the graphics, in order. Throws KelvaraError. */
    fileStems(): string[];
    /** The contents of a placeable .wmf file. Throws KelvaraError. */
    wmf(index: number): Picture;
    /** The SVG document. Throws KelvaraError. */
    svg(index: number): SvgPicture;
}

export class Kelvara {
    /** A library given as its bytes (copied); nothing is read until it is listed or rendered. */
    open(bytes: Uint8Array | ArrayBuffer | ArrayBufferView): Library;
}

/** Loads the WebAssembly module (embedded in the package; no fetch, no network). */
export function loadKelvara(): Promise<Kelvara>;

/** The pictures' units: 2160 to the inch. */
export const UnitsPerInch: 2160;
