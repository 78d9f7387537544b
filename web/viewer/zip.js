// A zip archive of a few thousand small files, in the browser: each file deflated with the
// browser's own CompressionStream ("deflate-raw"), or stored where it has none.
const crcTable = (() => {
    const table = new Uint32Array(256);
    for (let n = 0; n < 256; ++n) {
        let c = n;
        for (let k = 0; k < 8; ++k)
            c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
        table[n] = c >>> 0;
    }
    return table;
})();

function crc32(bytes) {
    let c = 0xffffffff;
    for (let i = 0; i < bytes.length; ++i)
        c = crcTable[(c ^ bytes[i]) & 0xff] ^ (c >>> 8);
    return (c ^ 0xffffffff) >>> 0;
}

async function deflateRaw(bytes) {
    if (typeof CompressionStream !== 'function')
        return null;
    try {
        const stream = new Blob([bytes]).stream().pipeThrough(new CompressionStream('deflate-raw'));
        return new Uint8Array(await new Response(stream).arrayBuffer());
    } catch {
        return null;  // a browser without deflate-raw stores instead
    }
}

// A date as a zip entry holds it: the local time, to two seconds, from 1980 on.
function dosDateTime(date) {
    const year = Math.max(1980, date.getFullYear());
    return {
        time: (date.getHours() << 11) | (date.getMinutes() << 5) | (date.getSeconds() >> 1),
        day: ((year - 1980) << 9) | ((date.getMonth() + 1) << 5) | date.getDate(),
    };
}

// files: [{ name (UTF-8 in the zip), bytes, date }]; at most 65535 of them, each below 4 GB.
// A Blob of the zip.
async function makeZip(files) {
    if (files.length > 0xffff)
        throw new RangeError('a zip holds at most 65535 files here');
    const parts = [], central = [];
    let offset = 0;
    for (const { name, bytes, date } of files) {
        const nameBytes = new TextEncoder().encode(name);
        const packed = await deflateRaw(bytes);
        const deflated = packed !== null && packed.length < bytes.length;
        const data = deflated ? packed : bytes;
        const crc = crc32(bytes);
        const header = new DataView(new ArrayBuffer(30));
        header.setUint32(0, 0x04034b50, true);
        header.setUint16(4, 20, true);
        header.setUint16(6, 0x0800, true);           // names in UTF-8
        header.setUint16(8, deflated ? 8 : 0, true);
        const when = dosDateTime(date);
        header.setUint16(10, when.time, true);
        header.setUint16(12, when.day, true);
        header.setUint32(14, crc, true);
        header.setUint32(18, data.length, true);
        header.setUint32(22, bytes.length, true);
        header.setUint16(26, nameBytes.length, true);
        header.setUint16(28, 0, true);
        const entry = new DataView(new ArrayBuffer(46));
        entry.setUint32(0, 0x02014b50, true);
        entry.setUint16(4, 20, true);
        for (let i = 6; i < 30; i += 2)                // the local header's fields again
            entry.setUint16(i, header.getUint16(i - 2, true), true);
        entry.setUint32(42, offset, true);
        parts.push(header, nameBytes, data);
        central.push(entry, nameBytes);
        offset += 30 + nameBytes.length + data.length;
    }
    const centralSize = central.reduce((n, part) => n + part.byteLength, 0);
    const end = new DataView(new ArrayBuffer(22));
    end.setUint32(0, 0x06054b50, true);
    end.setUint16(8, files.length, true);
    end.setUint16(10, files.length, true);
    end.setUint32(12, centralSize, true);
    end.setUint32(16, offset, true);
    return new Blob([...parts, ...central, end], { type: 'application/zip' });
}
