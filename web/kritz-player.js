// <kritz-player>: the replay of a drawing in any page.
//   <kritz-player src="cottage.Krz" fit speed="2" loop controls></kritz-player>
// Attributes: src, fit or actual-size, speed, averaged-delays, max-pause,
// hold-end, loop, autoplay, controls, at (times as krz render takes them:
// 800ms, 12.5s, 2m). API: load(ArrayBuffer | Blob | URL), play(), pause(),
// seek(ms), currentTime, duration, paused, info, toBlob(); events loaded,
// timeupdate, ended, error (detail.message).
// Every element drives a player of its own in one shared module, which is
// this script's WebAssembly (KritzModule, above when built).
(() => {
    'use strict';
    if (typeof customElements === 'undefined' || customElements.get('kritz-player'))
        return;

    let modulePromise = null;
    const kritzModule = () => (modulePromise ??= KritzModule());
    // The players of elements that are gone.
    const players = new FinalizationRegistry(({ module, handle }) => module._kz_delete(handle));

    // Larger files would not fit the module's memory with their records,
    // nor larger frames with the snapshots of their canvas.
    const MaxBytes = 256 * 1024 * 1024;
    const MaxFramePixels = 16 * 1024 * 1024;

    const text = (module, ptr) => {
        const heap = module.HEAPU8;
        let end = ptr;
        while (heap[end] !== 0)
            ++end;
        return new TextDecoder().decode(heap.subarray(ptr, end));
    };

    // A time as krz render takes it, in ms; null when it is none.
    const parseTime = (module, value) => {
        const bytes = new TextEncoder().encode(String(value));
        module.HEAPU8.set(bytes, module._kz_input(bytes.length));
        const ms = module._kz_parse_ms();
        return ms < 0 ? null : ms;
    };

    const seconds = (ms) => `${(ms / 1000).toFixed(ms < 60000 ? 1 : 0)} s`;

    const template = document.createElement('template');
    template.innerHTML = `<style>
  :host { display: block; position: relative; background: #fff; color: #111; font: 14px system-ui, sans-serif;
          --kritz-accent: #1a5fb4; }
  :host([hidden]) { display: none; }
  :host([fit]) { aspect-ratio: 4 / 3; }
  .frame { display: flex; flex-direction: column; width: 100%; height: 100%; }
  .view { flex: 1 1 auto; min-height: 0; overflow: auto; background: #fff; touch-action: pan-x pan-y; }
  :host([fit]) .view { overflow: hidden; }
  canvas { display: block; image-rendering: pixelated; image-rendering: crisp-edges; }
  :host([fit]) canvas { width: 100%; height: 100%; }
  .bar { display: flex; gap: .5em; align-items: center; padding: .35em .5em; background: #f2f2f2;
         border-top: 1px solid #ccc; }
  .bar[hidden] { display: none; }
  button { font: inherit; min-width: 2.75em; min-height: 2.2em; border: 1px solid #888; border-radius: .3em;
           background: #fff; color: inherit; cursor: pointer; }
  input[type=range] { flex: 1 1 auto; min-width: 4em; height: 2.2em; margin: 0; accent-color: var(--kritz-accent);
                      touch-action: none; }
  .time { font-variant-numeric: tabular-nums; white-space: nowrap; }
  :focus-visible { outline: 3px solid var(--kritz-accent); outline-offset: 2px; }
  .message { padding: .35em .5em; background: #fde8e8; color: #8a1010; }
  .message:empty { display: none; }
</style>
<div class="frame" part="frame">
  <div class="view" part="view"><canvas part="canvas" role="img" aria-label="drawing"></canvas></div>
  <div class="message" part="message" role="alert"></div>
  <div class="bar" part="controls" hidden>
    <button class="play" type="button" aria-label="Play" title="Play (space)">&#9654;</button>
    <input class="timeline" type="range" min="0" max="0" step="1" value="0" aria-label="Moment of the drawing">
    <span class="time" aria-hidden="true">0.0 s / 0.0 s</span>
  </div>
</div>`;

    class KritzPlayer extends HTMLElement {
        static observedAttributes = ['src', 'fit', 'actual-size', 'speed', 'averaged-delays', 'max-pause',
                                     'hold-end', 'loop', 'controls', 'at'];

        #module = null;
        #handle = 0;
        #info = null;
        #duration = 0;
        #moment = 0;          // the moment shown, on the drawing's timeline
        #playing = false;
        #anchorWall = 0;      // performance.now() at #anchorMoment, while playing
        #anchorMoment = 0;
        #frame = 0;           // requestAnimationFrame id
        #image = null;
        #fitSize = null;      // the view in device pixels, when fitted
        #applied = '';        // the options the player has
        #loads = 0;           // the latest load; earlier ones give way
        #preparing = 0;
        #starting = null;     // the warning of a load whose first picture is still to come
        #holdEnd = null;      // hold-end in ms, once read
        #dom;

        constructor() {
            super();
            const root = this.attachShadow({ mode: 'open' });
            root.append(template.content.cloneNode(true));
            const $ = (s) => root.querySelector(s);
            this.#dom = { view: $('.view'), canvas: $('canvas'), bar: $('.bar'), play: $('.play'),
                          timeline: $('.timeline'), time: $('.time'), message: $('.message') };
            this.#dom.context = this.#dom.canvas.getContext('2d');
            this.#dom.play.addEventListener('click', () => (this.#playing ? this.pause() : this.play()));
            const timeline = this.#dom.timeline;
            timeline.addEventListener('input', () => this.seek(Number(timeline.value)));
            timeline.addEventListener('keydown', (e) => this.#onKey(e));
            new ResizeObserver((entries) => this.#onResize(entries[0]))
                .observe(this.#dom.canvas, { box: 'device-pixel-content-box' });
        }

        connectedCallback() {
            this.#dom.bar.hidden = !this.hasAttribute('controls');
        }

        disconnectedCallback() {
            this.pause();
        }

        attributeChangedCallback(name, old, value) {
            if (old === value)
                return;
            switch (name) {
            case 'src':
                if (value)
                    this.load(value);
                break;
            case 'controls':
                this.#dom.bar.hidden = value === null;
                break;
            case 'speed':
                this.#reanchor();
                break;
            case 'at':
                if (this.#info && value !== null)
                    this.#seekToAttribute();
                break;
            case 'hold-end':
                this.#holdEnd = null;
                break;
            case 'loop':
                break;
            default:
                this.#applyOptions();
            }
        }

        get duration() { return this.#duration; }
        get currentTime() { return this.#moment; }
        set currentTime(ms) { this.seek(ms); }
        get paused() { return !this.#playing; }
        // The loaded drawing's facts: records, trailingBytes, width, height,
        // batches, recordedMs, averagedMs, kinds [{name, group, action, count}].
        get info() { return this.#info; }
        get speed() {
            const speed = Number(this.getAttribute('speed') ?? 1);
            return Number.isFinite(speed) && speed > 0 ? speed : 1;
        }

        async load(source) {
            const load = ++this.#loads;
            let bytes;
            try {
                bytes = await this.#read(source);
                const module = await this.#ready();
                if (load !== this.#loads)
                    return false;
                if (bytes.length > MaxBytes)
                    throw new Error(`the file is too large to play here (${bytes.length} bytes; at most ${MaxBytes})`);
                module.HEAPU8.set(bytes, module._kz_input(bytes.length));
                const taken = module._kz_load(this.#handle);
                const message = text(module, module._kz_message(this.#handle));
                if (!taken)
                    throw new Error(message);
                this.pause();
                this.#info = JSON.parse(text(module, module._kz_info(this.#handle)));
                this.#applied = '';
                this.#moment = 0;
                this.#showMessage(message);
                this.#starting = message;
                this.#applyOptions();
                return true;
            } catch (error) {
                if (load !== this.#loads)
                    return false;
                const message = error instanceof Error ? error.message : String(error);
                this.#showMessage(message);
                this.dispatchEvent(new CustomEvent('error', { detail: { message } }));
                return false;
            }
        }

        play() {
            if (!this.#info || this.#playing)
                return;
            if (this.#moment >= this.#duration)
                this.#moment = 0;
            this.#playing = true;
            this.#reanchor();
            this.#updateControls();
            this.#frame = requestAnimationFrame((now) => this.#tick(now));
        }

        pause() {
            if (!this.#playing)
                return;
            this.#playing = false;
            cancelAnimationFrame(this.#frame);
            this.#updateControls();
            this.#prepareWhenIdle();
        }

        seek(ms) {
            if (!this.#info)
                return;
            this.#moment = Math.min(Math.max(Math.round(Number(ms) || 0), 0), this.#duration);
            this.#reanchor();
            this.#show();
        }

        // The moment the batch before (-1) or after (+1) the shown one starts.
        step(direction) {
            if (!this.#info)
                return;
            this.seek(this.#module._kz_batch_step(this.#handle, this.#moment, direction > 0 ? 1 : 0));
        }

        // A PNG of the picture shown, pixel for pixel.
        toBlob() {
            return new Promise((resolve, reject) => this.#dom.canvas.toBlob(
                (blob) => (blob ? resolve(blob) : reject(new Error('no picture to save'))), 'image/png'));
        }

        async #ready() {
            if (this.#module)
                return this.#module;
            const module = await kritzModule();
            if (!this.#module) {
                this.#module = module;
                this.#handle = module._kz_new();
                players.register(this, { module, handle: this.#handle });
            }
            return module;
        }

        async #read(source) {
            if (source instanceof ArrayBuffer)
                return new Uint8Array(source);
            if (ArrayBuffer.isView(source))
                return new Uint8Array(source.buffer, source.byteOffset, source.byteLength);
            if (source instanceof Blob)
                return new Uint8Array(await source.arrayBuffer());
            const url = new URL(String(source), document.baseURI);
            let response;
            try {
                response = await fetch(url);
            } catch {
                throw new Error(url.protocol === 'file:'
                    ? `cannot load ${url.href}: a page opened from the file system may not read other files; ` +
                      'open the drawing with the button or drop it on the page'
                    : `cannot reach ${url.href}`);
            }
            if (!response.ok)
                throw new Error(`cannot load ${url.href}: ${response.status} ${response.statusText}`.trim());
            return new Uint8Array(await response.arrayBuffer());
        }

        #showMessage(message) {
            this.#dom.message.textContent = message;
        }

        #seekToAttribute() {
            const at = parseTime(this.#module, this.getAttribute('at'));
            if (at === null) {
                const message = `at needs a time such as 12.5s or 800ms, not '${this.getAttribute('at')}'`;
                this.#showMessage(message);
                this.dispatchEvent(new CustomEvent('error', { detail: { message } }));
                return;
            }
            this.pause();
            this.seek(at);
        }

        #time(name) {
            if (!this.hasAttribute(name) || !this.#module)
                return null;
            return parseTime(this.#module, this.getAttribute(name));
        }

        // Rebuilds the player when an option of the picture changed; a new
        // timeline keeps the same share of the replay.
        #applyOptions() {
            if (!this.#info)
                return;
            const fit = this.hasAttribute('fit') && !this.hasAttribute('actual-size');
            const size = fit ? this.#fitSize : null;
            if (fit && !size)
                return;  // until the view has a size
            const averaged = this.hasAttribute('averaged-delays');
            const maxPause = this.#time('max-pause') ?? -1;
            const options = JSON.stringify([averaged, maxPause, size]);
            if (options === this.#applied)
                return;
            const timeline = this.#applied && JSON.stringify(JSON.parse(this.#applied).slice(0, 2));
            const retimed = timeline && timeline !== JSON.stringify([averaged, maxPause]);
            this.#applied = options;
            const module = this.#module;
            module._kz_set_options(this.#handle, averaged ? 1 : 0, maxPause, size ? size[0] : 0, size ? size[1] : 0);
            const before = this.#duration;
            this.#duration = module._kz_duration(this.#handle);
            if (retimed && before > 0)
                this.#moment = Math.round(this.#moment * this.#duration / before);
            this.#moment = Math.min(this.#moment, this.#duration);
            const canvas = this.#dom.canvas;
            canvas.width = module._kz_frame_width(this.#handle);
            canvas.height = module._kz_frame_height(this.#handle);
            canvas.style.width = fit ? '' : `${canvas.width}px`;
            canvas.style.height = fit ? '' : `${canvas.height}px`;
            this.#image = null;
            this.#dom.timeline.max = String(this.#duration);
            this.#reanchor();
            this.#show();
            if (this.#starting !== null)
                this.#start();
        }

        // The first picture of a drawing just loaded: at the moment asked
        // for, paused; playing; or else the finished picture.
        #start() {
            const warning = this.#starting;
            this.#starting = null;
            if (this.hasAttribute('at'))
                this.#seekToAttribute();
            else if (this.hasAttribute('autoplay'))
                this.play();
            else
                this.seek(this.#duration);
            this.dispatchEvent(new CustomEvent('loaded', { detail: { info: this.#info, warning } }));
        }

        #onResize(entry) {
            // The device pixels the canvas covers, so that each pixel of the
            // frame is one of the screen's; the browser's count where it
            // agrees with the ratio (an emulated ratio it may not know).
            const dpr = window.devicePixelRatio || 1;
            const css = [entry.contentRect.width * dpr, entry.contentRect.height * dpr];
            const box = entry.devicePixelContentBoxSize?.[0];
            const exact = box && Math.abs(box.inlineSize - css[0]) <= 1 && Math.abs(box.blockSize - css[1]) <= 1;
            const width = exact ? box.inlineSize : Math.round(css[0]);
            const height = exact ? box.blockSize : Math.round(css[1]);
            if (!this.hasAttribute('fit') || width < 1 || height < 1)
                return;
            const scale = Math.min(1, Math.sqrt(MaxFramePixels / (width * height)));
            this.#fitSize = [Math.max(1, Math.floor(width * scale)), Math.max(1, Math.floor(height * scale))];
            this.#applyOptions();
        }

        #reanchor() {
            this.#anchorWall = performance.now();
            this.#anchorMoment = this.#moment;
        }

        #tick(now) {
            if (!this.#playing)
                return;
            const hold = (this.#holdEnd ??= this.#time('hold-end') ?? 0);
            const cycle = this.#duration + hold;
            let at = this.#anchorMoment + (now - this.#anchorWall) * this.speed;
            if (at >= cycle) {
                if (this.hasAttribute('loop') && cycle > 0) {
                    // Like the screen saver: cleared, and again from the start.
                    at %= cycle;
                    this.#anchorWall = now;
                    this.#anchorMoment = at;
                } else {
                    this.#moment = this.#duration;
                    this.#show();
                    this.pause();
                    this.dispatchEvent(new Event('ended'));
                    return;
                }
            }
            // The drawing's timeline counts whole milliseconds.
            this.#moment = Math.min(Math.round(at), this.#duration);
            this.#show();
            this.#frame = requestAnimationFrame((t) => this.#tick(t));
        }

        // Draws the picture at the moment shown and tells the page.
        #show() {
            if (!this.#info)
                return;
            const module = this.#module;
            module._kz_seek(this.#handle, this.#moment, this.#playing ? 1 : 0);
            this.#blit();
            this.#updateControls();
            this.dispatchEvent(new Event('timeupdate'));
            if (!this.#playing)
                this.#prepareWhenIdle();
        }

        #blit() {
            const module = this.#module, handle = this.#handle;
            const width = module._kz_frame_width(handle), height = module._kz_frame_height(handle);
            const pixels = module._kz_frame(handle);
            // The frame lives in the module's memory, which may have grown.
            if (!this.#image || this.#image.data.buffer !== module.HEAPU8.buffer
                || this.#image.data.byteOffset !== pixels || this.#image.width !== width
                || this.#image.height !== height) {
                this.#image = new ImageData(new Uint8ClampedArray(module.HEAPU8.buffer, pixels, width * height * 4),
                                            width, height);
            }
            const boxes = module._kz_take_dirty(handle);
            const changed = new Int32Array(module.HEAPU8.buffer, boxes, 4 * module._kz_dirty_count());
            for (let i = 0; i < changed.length; i += 4) {
                const [left, top, right, bottom] = changed.subarray(i, i + 4);
                this.#dom.context.putImageData(this.#image, 0, 0, left, top, right - left, bottom - top);
            }
        }

        #updateControls() {
            const { play, timeline, time } = this.#dom;
            play.innerHTML = this.#playing ? '&#10074;&#10074;' : '&#9654;';
            play.setAttribute('aria-label', this.#playing ? 'Pause' : 'Play');
            play.title = `${this.#playing ? 'Pause' : 'Play'} (space)`;
            timeline.value = String(Math.round(this.#moment));
            const label = `${seconds(this.#moment)} / ${seconds(this.#duration)}`;
            timeline.setAttribute('aria-valuetext', label);
            time.textContent = label;
        }

        #onKey(event) {
            const steps = { ArrowLeft: -1, ArrowDown: -1, ArrowRight: 1, ArrowUp: 1 };
            if (event.key in steps) {
                this.step(steps[event.key]);
            } else if (event.key === ' ') {
                this.#playing ? this.pause() : this.play();
            } else {
                return;
            }
            event.preventDefault();
        }

        // Snapshots along the timeline in the background, a slice at a
        // time, so that later seeks anywhere are quick.
        #prepareWhenIdle() {
            if (this.#preparing || !this.#info)
                return;
            const idle = window.requestIdleCallback ?? ((f) => setTimeout(() => f({ timeRemaining: () => 8 }), 16));
            const slice = (deadline) => {
                this.#preparing = 0;
                if (this.#playing || !this.#info)
                    return;
                if (this.#module._kz_prepare(this.#handle, Math.max(deadline.timeRemaining(), 4)))
                    this.#preparing = idle(slice);
            };
            this.#preparing = idle(slice);
        }
    }

    customElements.define('kritz-player', KritzPlayer);

    // <kritz-draw>: a new drawing recorded as it is made. Every step becomes
    // the records of the format, drawn by the same renderer as every player,
    // so the canvas shows what the file replays.
    // Properties: tool ('pen', 'line', 'rectangle', 'ellipse', 'roundrect',
    // 'fill', 'recolor'), penColor and brushColor ('#rrggbb'), penWidth,
    // penStyle, brushStyle and penMode (the format's ordinals), clock (a
    // function giving ms). API: start(width, height), resume(bytes, starts),
    // undo(), redo(), clear(), recording() (the file's bytes), actionStarts,
    // canUndo, canRedo, width, height; event 'change' after each action.
    const drawings = new FinalizationRegistry(({ module, handle }) => module._kz_rec_delete(handle));
    const Shapes = { line: 0, rectangle: 1, ellipse: 2, roundrect: 3 };
    const colorRef = (hex) => {
        const v = parseInt(String(hex).replace('#', ''), 16) || 0;
        return ((v & 0xFF) << 16) | (v & 0xFF00) | ((v >> 16) & 0xFF);
    };

    const drawTemplate = document.createElement('template');
    drawTemplate.innerHTML = `<style>
  :host { display: block; position: relative; overflow: auto; background: #e8e8e8; }
  :host([hidden]) { display: none; }
  .sheet { position: relative; width: max-content; margin: 8px; box-shadow: 0 0 0 1px #aaa; }
  canvas { display: block; image-rendering: pixelated; touch-action: none; cursor: crosshair; }
  .band { position: absolute; left: 0; top: 0; pointer-events: none; }
</style>
<div class="sheet"><canvas part="canvas" role="img" aria-label="drawing"></canvas><canvas class="band"></canvas></div>`;

    class KritzDraw extends HTMLElement {
        tool = 'pen';
        penColor = '#000000';
        brushColor = '#ffffff';
        penWidth = 1;
        penStyle = 0;
        brushStyle = 0;
        penMode = 4;
        clock = () => performance.now();
        #module = null;
        #handle = 0;
        #image = null;
        #drag = null;       // the pointer drawing: { id, tool, x, y }
        #dom;

        constructor() {
            super();
            const root = this.attachShadow({ mode: 'open' });
            root.append(drawTemplate.content.cloneNode(true));
            const [canvas, band] = root.querySelectorAll('canvas');
            this.#dom = { canvas, band, context: canvas.getContext('2d'), bandContext: band.getContext('2d') };
            canvas.addEventListener('pointerdown', (e) => this.#down(e));
            canvas.addEventListener('pointermove', (e) => this.#move(e));
            canvas.addEventListener('pointerup', (e) => this.#up(e));
            canvas.addEventListener('pointercancel', (e) => this.#up(e));
        }

        get width() { return this.#dom.canvas.width; }
        get height() { return this.#dom.canvas.height; }
        get canUndo() { return !!this.#handle && !!this.#module._kz_rec_can_undo(this.#handle); }
        get canRedo() { return !!this.#handle && !!this.#module._kz_rec_can_redo(this.#handle); }
        get drawing() { return this.#drag !== null; }

        // A new, blank drawing; each side 1 to 8192.
        async start(width = 640, height = 480) {
            const module = await this.#ready();
            this.#replace(module._kz_rec_new(width, height));
        }

        // A recording kept before, with where its actions start.
        async resume(bytes, starts, width, height) {
            const module = await this.#ready();
            const handle = module._kz_rec_new(width, height);
            module.HEAPU8.set(bytes, module._kz_input(bytes.length));
            new Uint32Array(module.HEAPU8.buffer, module._kz_rec_starts_input(starts.length), starts.length).set(starts);
            module._kz_rec_resume(handle);
            this.#replace(handle);
        }

        undo() { return this.#edit('_kz_rec_undo'); }
        redo() { return this.#edit('_kz_rec_redo'); }
        clear() {
            if (!this.#handle || this.#drag)
                return;
            this.#apply();
            this.#module._kz_rec_clear(this.#handle, this.clock());
            this.#changed();
        }

        // The recording as a .Krz file's bytes.
        recording() {
            if (!this.#handle)
                return new Uint8Array(0);
            const module = this.#module;
            return module.HEAPU8.slice(module._kz_rec_bytes(this.#handle),
                                       module._kz_rec_bytes(this.#handle) + module._kz_rec_size(this.#handle));
        }
        get actionStarts() {
            if (!this.#handle)
                return [];
            const module = this.#module;
            const at = module._kz_rec_starts(this.#handle);
            return [...new Uint32Array(module.HEAPU8.buffer, at, module._kz_rec_starts_count())];
        }

        async #ready() {
            this.#module ??= await kritzModule();
            return this.#module;
        }

        #replace(handle) {
            const module = this.#module;
            if (this.#handle) {
                drawings.unregister(this);
                module._kz_rec_delete(this.#handle);
            }
            this.#handle = handle;
            drawings.register(this, { module, handle }, this);
            this.#drag = null;
            const { canvas, band } = this.#dom;
            band.width = canvas.width = module._kz_rec_width(handle);
            band.height = canvas.height = module._kz_rec_height(handle);
            this.#image = null;
            this.#blit();
        }

        #edit(name) {
            if (!this.#handle || this.#drag || !this.#module[name](this.#handle))
                return false;
            this.#changed();
            return true;
        }

        #changed() {
            this.#blit();
            this.dispatchEvent(new Event('change'));
        }

        #apply() {
            this.#module._kz_rec_settings(this.#handle, colorRef(this.penColor), Math.max(1, Math.round(this.penWidth) || 1),
                                          Number(this.penStyle), Number(this.penMode), colorRef(this.brushColor),
                                          Number(this.brushStyle));
        }

        // The drawing's pixel under the pointer, whatever the page's zoom.
        #point(e) {
            const r = this.#dom.canvas.getBoundingClientRect();
            return [Math.floor((e.clientX - r.left) * this.width / r.width),
                    Math.floor((e.clientY - r.top) * this.height / r.height)];
        }

        #down(e) {
            if (!this.#handle || this.#drag || (e.pointerType === 'mouse' && e.button !== 0))
                return;
            e.preventDefault();
            const [x, y] = this.#point(e);
            const module = this.#module, handle = this.#handle, now = this.clock();
            this.#apply();
            if (this.tool === 'fill' || this.tool === 'recolor') {
                module[this.tool === 'fill' ? '_kz_rec_fill' : '_kz_rec_recolor'](handle, x, y, now);
                this.#changed();
                return;
            }
            this.#dom.canvas.setPointerCapture(e.pointerId);
            this.#drag = { id: e.pointerId, tool: this.tool, x, y };
            if (this.tool === 'pen') {
                module._kz_rec_stroke(handle, x, y, now);
                this.#blit();
            }
        }

        #move(e) {
            const drag = this.#drag;
            if (!drag || e.pointerId !== drag.id)
                return;
            if (drag.tool === 'pen') {
                // Every point the pointer passed since the last event; none
                // are listed for an event a script made.
                const coalesced = e.getCoalescedEvents?.() ?? [];
                for (const event of coalesced.length > 0 ? coalesced : [e]) {
                    const [x, y] = this.#point(event);
                    if (x !== drag.x || y !== drag.y)
                        this.#module._kz_rec_stroke_to(this.#handle, x, y, this.clock());
                    drag.x = x;
                    drag.y = y;
                }
                this.#blit();
                return;
            }
            this.#rubberBand(drag, this.#point(e));
        }

        #up(e) {
            const drag = this.#drag;
            if (!drag || e.pointerId !== drag.id)
                return;
            this.#drag = null;
            const [x, y] = this.#point(e);
            if (drag.tool === 'pen') {
                if (x !== drag.x || y !== drag.y)
                    this.#module._kz_rec_stroke_to(this.#handle, x, y, this.clock());
            } else if (e.type === 'pointerup') {
                this.#module._kz_rec_shape(this.#handle, Shapes[drag.tool] ?? 0, drag.x, drag.y, x, y, this.clock());
            }
            this.#dom.bandContext.clearRect(0, 0, this.width, this.height);
            this.#changed();
        }

        // Where the shape will go while it is dragged out: a guide over the
        // drawing, not part of it.
        #rubberBand(drag, [x, y]) {
            const context = this.#dom.bandContext;
            context.clearRect(0, 0, this.width, this.height);
            context.setLineDash([4, 4]);
            context.strokeStyle = '#1a5fb4';
            context.beginPath();
            const [l, t, w, h] = [Math.min(drag.x, x) + 0.5, Math.min(drag.y, y) + 0.5,
                                  Math.abs(x - drag.x), Math.abs(y - drag.y)];
            if (drag.tool === 'line') {
                context.moveTo(drag.x + 0.5, drag.y + 0.5);
                context.lineTo(x + 0.5, y + 0.5);
            } else if (drag.tool === 'ellipse') {
                context.ellipse(l + w / 2, t + h / 2, w / 2, h / 2, 0, 0, 2 * Math.PI);
            } else {
                context.rect(l, t, w, h);
            }
            context.stroke();
        }

        #blit() {
            const module = this.#module, handle = this.#handle;
            const width = this.width, height = this.height;
            const pixels = module._kz_rec_frame(handle);
            // The frame lives in the module's memory, which may have grown.
            if (!this.#image || this.#image.data.buffer !== module.HEAPU8.buffer
                || this.#image.data.byteOffset !== pixels) {
                this.#image = new ImageData(new Uint8ClampedArray(module.HEAPU8.buffer, pixels, width * height * 4),
                                            width, height);
            }
            const [left, top, right, bottom] = new Int32Array(module.HEAPU8.buffer, module._kz_rec_take_dirty(handle), 4);
            if (right > left && bottom > top)
                this.#dom.context.putImageData(this.#image, 0, 0, left, top, right - left, bottom - top);
        }
    }

    customElements.define('kritz-draw', KritzDraw);
})();
