// Draw mode of kritz.html in headless Chromium: drawings made with real
// pointer events, saved with Ctrl+S, and checked against krz: whole records,
// the same pixels as krz render, delays that add up to the time the input
// took, undo that leaves nothing of the action undone, and a reload that
// restores the recording.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { after, before, test } from 'node:test';
import { pathToFileURL } from 'node:url';

import { launch } from './browser.mjs';
import { compareCanvas, krz, page, reference, scratchFile } from './harness.mjs';

let browser;
before(async () => { browser = await launch(); });
after(() => browser?.close());

const deadline = { timeout: 30000 };

async function waitFor(condition, what) {
    const end = Date.now() + deadline.timeout;
    for (;;) {
        const value = condition();
        if (value)
            return value;
        if (Date.now() > end)
            throw new Error(`gave up waiting for ${what}`);
        await new Promise((r) => setTimeout(r, 50));
    }
}

// The page in Draw mode, its drawing ready, its clock one the test may move
// on; downloads go to `downloads`.
async function open(downloads, setUp = () => {}, touch = false) {
    const tab = await browser.newPage();
    tab.errors = [];
    tab.on('pageerror', (error) => tab.errors.push(error.message));
    await tab.setViewport({ width: 1200, height: 800, hasTouch: touch });
    await tab.evaluateOnNewDocument(setUp);
    await tab.goto(`${pathToFileURL(page).href}?draw`);
    await ready(tab);
    if (downloads) {
        mkdirSync(downloads, { recursive: true });
        const session = await tab.createCDPSession();
        await session.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
    }
    return tab;
}

async function ready(tab) {
    await tab.waitForFunction(() => document.getElementById('draw').width === 640, deadline);
    await tab.evaluate(() => {
        window.clockOffset = 0;
        document.getElementById('draw').clock = () => performance.now() + window.clockOffset;
    });
}

// The page's point of the drawing's pixel (x, y), inside it wherever touch
// input rounds to.
async function pointer(tab) {
    const box = await tab.evaluate(() => {
        const r = document.getElementById('draw').shadowRoot.querySelector('canvas').getBoundingClientRect();
        return [r.left, r.top];
    });
    return (x, y) => [box[0] + x + 0.25, box[1] + y + 0.25];
}

async function drag(tab, at, points) {
    await tab.mouse.move(...at(...points[0]));
    await tab.mouse.down();
    for (const p of points.slice(1))
        await tab.mouse.move(...at(...p), { steps: 4 });
    await tab.mouse.up();
}

const recording = (tab) => tab.evaluate(() => [...document.getElementById('draw').recording()]);
const choose = (tab, id, value) => tab.evaluate((i, v) => {
    const control = document.getElementById(i);
    control.value = v;
    control.dispatchEvent(new Event('change'));
}, id, value);

// Records as { group, action, delay, bytes } from a file's bytes.
function records(bytes) {
    const list = [];
    for (let i = 0; i + 12 <= bytes.length; i += 12) {
        const b = Buffer.from(bytes.slice(i, i + 12));
        list.push({ group: b[0], action: b[1], delay: b.readUInt16LE(2), u32: b.readUInt32LE(4), bytes: b });
    }
    return list;
}

// What the replay waits after each record: its delay where the player uses
// it, a pause record's duration.
const UsesDelay = new Set(['5,7', '5,8', '5,12', '5,18', '5,25', '6,6', '6,14']);
const waited = (list) => list.reduce((sum, r) => sum + (UsesDelay.has(`${r.group},${r.action}`) ? r.delay
    : r.group === 7 && r.action === 5 ? r.u32 : 0), 0);
const kinds = (list) => new Set(list.map((r) => `${r.group},${r.action}`));

function assertRendersAsPage(file, result, what) {
    assert.deepEqual([result.width, result.height], result.expected, `${what}: canvas size`);
    assert.equal(result.differing, 0, `${what}: ${JSON.stringify(result.first)}`);
}

test('every tool and setting, saved with Ctrl+S: whole records, the pixels of krz render, the time it took', async () => {
    const downloads = scratchFile('downloads');
    const tab = await open(downloads);
    const at = await pointer(tab);
    // When the page got each press: the drawing ends with a fill, made on
    // its press.
    await tab.evaluate(() => {
        window.input = [];
        addEventListener('pointerdown', () => window.input.push(performance.now()), true);
    });
    let skipped = 0;

    // A freehand stroke with the defaults, cleared; then one red and 3 wide.
    await drag(tab, at, [[40, 40], [120, 80], [200, 50], [260, 120]]);
    await tab.keyboard.press('Delete');
    await drag(tab, at, [[50, 60], [100, 100]]);
    await choose(tab, 'pen-color', '#ff0000');
    await choose(tab, 'pen-width', '3');
    await drag(tab, at, [[40, 200], [90, 150], [160, 230]]);
    // Each shape, with pen style, brush colour and style, and mix mode
    // changed on the way; a wait longer than a delay holds between two.
    await tab.keyboard.press('l');
    await drag(tab, at, [[300, 40], [600, 140]]);
    await choose(tab, 'pen-width', '1');
    await choose(tab, 'pen-style', '1');
    await choose(tab, 'brush-color', '#00ff00');
    await tab.keyboard.press('r');
    await drag(tab, at, [[300, 200], [450, 320]]);
    await tab.evaluate(() => { window.clockOffset += 70000; });
    skipped += 70000;
    await choose(tab, 'brush-style', '6');
    await tab.keyboard.press('e');
    await drag(tab, at, [[470, 200], [620, 300]]);
    await choose(tab, 'pen-mode', '14');
    await choose(tab, 'pen-style', '0');
    await tab.keyboard.press('o');
    await drag(tab, at, [[60, 330], [250, 460]]);
    // A fill inside the rectangle, and a recolour of its green.
    await choose(tab, 'brush-color', '#0000ff');
    await choose(tab, 'brush-style', '3');
    await tab.keyboard.press('f');
    await tab.mouse.click(...at(320, 300));
    await choose(tab, 'pen-mode', '4');
    await choose(tab, 'brush-color', '#0000ff');
    await choose(tab, 'pen-color', '#ffff00');
    await tab.keyboard.press('k');
    await tab.mouse.click(...at(340, 290));

    // An undo takes away the last action whole; a redo puts it back.
    const beforeStroke = await recording(tab);
    await tab.keyboard.press('p');
    await drag(tab, at, [[500, 400], [600, 450]]);
    const withStroke = await recording(tab);
    assert.ok(withStroke.length > beforeStroke.length);
    await tab.keyboard.down('Control');
    await tab.keyboard.press('z');
    assert.deepEqual(await recording(tab), beforeStroke, 'undo leaves the recording as before the action');
    await tab.keyboard.press('y');
    assert.deepEqual(await recording(tab), withStroke, 'redo puts the action back');
    // Undone for good: a new action after it leaves no record of it.
    await tab.keyboard.press('z');
    await tab.keyboard.up('Control');
    await tab.keyboard.press('f');
    await tab.mouse.click(...at(630, 470));
    const input = await tab.evaluate(() => window.input);

    const drawn = await recording(tab);
    await tab.keyboard.down('Control');
    await tab.keyboard.press('s');
    await tab.keyboard.up('Control');
    const file = `${downloads}/drawing.Krz`;
    await waitFor(() => existsSync(file) && readFileSync(file).length === drawn.length, 'the download');
    const saved = readFileSync(file);
    assert.deepEqual([...saved], drawn, 'the download is the recording');
    execFileSync(krz, ['info', file], { stdio: ['ignore', 'ignore', 'pipe'] });

    const list = records(saved);
    for (const kind of ['2,3', '6,6', '6,14', '6,13', '6,20', '6,21', '5,12', '5,25', '5,7', '5,18', '5,8', '5,4', '7,5'])
        assert.ok(kinds(list).has(kind), `a record of kind ${kind}`);
    assert.ok(list.some((r) => r.group === 7 && r.action === 5 && r.u32 >= 70000), 'the long wait is a pause record');
    // The fill's brush is the vertical hatch chosen for it.
    const fill = list.findIndex((r) => r.group === 5 && r.action === 8);
    assert.equal(list.slice(0, fill).findLast((r) => r.group === 6 && r.action === 20)?.bytes[8], 3);
    assert.ok(!list.some((r) => r.bytes.readInt16LE(8) === 600 && r.bytes.readInt16LE(10) === 450),
              'no record of the undone stroke');
    const took = Math.round(input.at(-1) - input[0]) + skipped;
    assert.ok(Math.abs(waited(list) - took) <= 50, `delays ${waited(list)} ms, input ${took} ms`);

    assertRendersAsPage(file, await compareCanvas(tab, '#draw', reference(file, '--size', '640x480')), 'saved');
    assert.deepEqual(tab.errors, []);
    await tab.close();
});

test('a touch draws; a reload in the middle offers the recording back unchanged, undo and all', async () => {
    const tab = await open(null, () => {}, true);
    const at = await pointer(tab);
    await tab.touchscreen.touchStart(...at(20, 20));
    await tab.touchscreen.touchMove(...at(120, 90));
    await tab.touchscreen.touchMove(...at(200, 200));
    await tab.touchscreen.touchEnd();
    assert.deepEqual(records(await recording(tab)).map((r) => [r.group, r.action, r.bytes.readInt16LE(8), r.bytes.readInt16LE(10)]),
                     [[6, 6, 20, 20], [6, 14, 120, 90], [6, 14, 200, 200]]);
    await tab.keyboard.press('r');
    await drag(tab, at, [[100, 40], [300, 150]]);
    const kept = await recording(tab);
    await tab.reload();
    await ready(tab);
    await tab.waitForSelector('#resume:not([hidden])', deadline);
    await tab.click('#resume-yes');
    await tab.waitForFunction((n) => document.getElementById('draw').recording().length === n, deadline, kept.length);
    assert.deepEqual(await recording(tab), kept);
    const file = scratchFile('resumed.Krz');
    writeFileSync(file, Buffer.from(kept));
    assertRendersAsPage(file, await compareCanvas(tab, '#draw', reference(file, '--size', '640x480')), 'resumed');
    // Replay plays it in the player, whole.
    await tab.click('#replay');
    await tab.waitForFunction((n) => document.getElementById('player').info?.records === n, deadline, kept.length / 12);
    assert.equal(await tab.evaluate(() => document.body.classList.contains('drawing')), false);
    await tab.click('#mode');
    // Its actions came back too: one undo takes the rectangle alone.
    await tab.click('#undo');
    const stroke = kept.slice(0, -12);
    stroke[stroke.length - 10] = stroke[stroke.length - 9] = 0;  // its last record's delay waits for what comes next
    assert.deepEqual(await recording(tab), stroke);
    await tab.close();
});

test('a pen draws as the mouse does, its pressure ignored', async () => {
    const tab = await open(null);
    const at = await pointer(tab);
    const session = await tab.createCDPSession();
    const pen = (type, [x, y], force, buttons) => session.send('Input.dispatchMouseEvent',
        { type, x, y, force, buttons, button: 'left', clickCount: 1, pointerType: 'pen' });
    await pen('mouseMoved', at(30, 40), 0, 0);
    await pen('mousePressed', at(30, 40), 0.2, 1);
    await pen('mouseMoved', at(90, 60), 0.9, 1);
    await pen('mouseMoved', at(150, 45), 0.5, 1);
    await pen('mouseReleased', at(150, 45), 0, 0);
    assert.deepEqual(records(await recording(tab)).map((r) => [r.group, r.action, r.bytes.readInt16LE(8), r.bytes.readInt16LE(10)]),
                     [[6, 6, 30, 40], [6, 14, 90, 60], [6, 14, 150, 45]]);
    await tab.close();
});

test('storage that refuses the drawing is reported, and drawing goes on', async () => {
    const tab = await open(null, () => {
        Storage.prototype.setItem = () => { throw new DOMException('full', 'QuotaExceededError'); };
    });
    const at = await pointer(tab);
    await drag(tab, at, [[20, 20], [60, 60]]);
    await drag(tab, at, [[80, 20], [90, 60]]);
    const notice = await tab.$eval('#notice', (n) => (n.hidden ? '' : n.textContent));
    assert.match(notice, /storage did not take the drawing \(it is full\)/);
    assert.equal(records(await recording(tab)).filter((r) => r.group === 6 && r.action === 6).length, 2);
    await tab.close();
});

test('a new drawing takes the size chosen; a size out of range is refused', async () => {
    const tab = await open();
    for (const [choice, custom, size] of [['custom', '300 x 200', [300, 200]], ['custom', '9000x10', [300, 200]],
                                          ['custom', '4096x4097', [300, 200]], ['1920x1080', '', [1920, 1080]]]) {
        await choose(tab, 'size', choice);
        await tab.evaluate((text) => { document.getElementById('size-custom').value = text; }, custom);
        await tab.click('#new');
        await tab.waitForFunction(([w, h]) => document.getElementById('draw').width === w
                                              && document.getElementById('draw').height === h, deadline, size);
        const notice = await tab.$eval('#notice', (n) => (n.hidden ? '' : n.textContent));
        assert.equal(/8192 pixels wide/.test(notice), size[0] === 300 && custom !== '300 x 200', `${choice} ${custom}`);
    }
    await tab.close();
});
