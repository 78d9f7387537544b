// kelvara: Kelvara graphics libraries listed and rendered to placeable WMF and SVG.
// Only what a caller can call or catch is a value here: loadKelvara, and KelvaraError to test
// a failure with instanceof; a Kelvara comes from loadKelvara and a Library from open.

/** A failure of the filter, with its code: 5301 Not my file, 5309 Bad file data, 5311 Out of
 * memory, 5313 Metafile failed. `message` is "TEXT (CODE)", `text` the text alone. Thrown by the
 * package, never made by its callers. */
export declare class KelvaraError extends Error {
    private constructor();
    readonly name: 'KelvaraError';
    readonly code: number;
    readonly text: string;
}

export interface ListedGraphic {
    index: number;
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

export type ConvertFormat = 'svg' | 'wmf' | 'png';

export interface ConvertedFile {
    format: ConvertFormat;
    /** The file's name in convert's folder: the graphic's file stem and the format. */
    name: string;
    /** The file's bytes; null for a PNG, which the caller draws (from the SVG). */
    bytes: Uint8Array | null;
}

/** A library on its way through `kelvara convert`: one conversion at a time in a module; a
 * newer one ends it. */
export interface Conversion {
    /** The graphics' file stems, in order. */
    readonly stems: string[];
    /** Graphic `index`'s files in the order of the formats. Throws KelvaraError, which the
     * manifest then tells too. */
    graphic(index: number): { files: ConvertedFile[]; width: number; height: number };
    /** A file of graphic `index` could not be made after all: the manifest says it failed. */
    failed(index: number, why: string): void;
    /** convert's manifest.json and index.html of what was converted. */
    texts(): { manifest: Uint8Array; index: Uint8Array };
}

export interface NameOptions {
    /** The ASCII-only names of `kelvara convert --ascii-names`, each 8-bit character as _XX,
     * in place of the names as text; false by default. */
    asciiNames?: boolean;
}

export interface Library {
    /** Throws KelvaraError. */
    list(): Listing;
    /** What `kelvara list` prints (with json, `kelvara list --json`), as bytes. */
    listingText(json?: boolean): Uint8Array;
    /** The file-name stems `kelvara convert` gives the graphics, in order. Throws KelvaraError. */
    fileStems(options?: NameOptions): string[];
    /** The contents of a placeable .wmf file. Throws KelvaraError. */
    wmf(index: number): Picture;
    /** The SVG document. Throws KelvaraError. */
    svg(index: number): SvgPicture;
    /** Its conversion as `kelvara convert --format FORMATS PATH` makes it (default svg and
     * wmf); `path` is the library's path for the manifest. Throws KelvaraError, RangeError. */
    convert(formats?: ConvertFormat[], path?: string, options?: NameOptions): Conversion;
}

export interface OpenOptions {
    /** The code page of the library's names: a Windows number (1250-1258, 874, 932, 936, 949,
     * 950; 437 and 850 where the platform decodes them) or a label such as "windows-1251" or
     * "cp1251"; windows-1252 by default. */
    codepage?: number | string;
}

export interface Kelvara {
    /** A library given as its bytes (copied); nothing is read until it is listed or rendered.
     * An unknown code page throws a RangeError that names it. */
    open(bytes: Uint8Array | ArrayBuffer | ArrayBufferView, options?: OpenOptions): Library;
}

/** Loads the WebAssembly module (embedded in the package; no fetch, no network). */
export declare function loadKelvara(): Promise<Kelvara>;

/** The pictures' units: 2160 to the inch. */
export declare const UnitsPerInch: 2160;
