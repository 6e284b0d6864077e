// The browser side of the panel's web visualisation: it draws the draw-data
// packets of its web visualisation process on a canvas and sends the
// operator's pointer, key, character and gesture input back. Every text of
// the panel is drawn or shown as text, never as markup.
(function () {
  'use strict';

  var Code = {
    ImageData: 1, ImageRequest: 2, DrawData: 3, PointerMove: 10, PointerDown: 11, PointerUp: 12,
    RedrawRect: 13, FontInfo: 14, FontRequest: 15, StateChanged: 16, StopDrawStream: 17,
    ResumeDrawStream: 18, CharInput: 19, GestureInput: 20, ImageMissing: 21, AppStateWrite: 22,
    AppStateRead: 23, KeyDown: 24
  };
  var PING_MS = 10000;

  var canvas = document.getElementById('screen');
  var status = document.getElementById('status');
  var ctx = canvas.getContext('2d');
  var socket = null;
  var decoder = new TextDecoder('utf-8');
  var images = {};      // id -> ImageBitmap, or false while asked / missing
  var fonts = {};       // id -> {family} once known, false while asked
  var frameStyles = null;
  var state = { colour: 'rgba(0,0,0,1)', font: { id: 1, size: 12, italic: false, bold: false } };
  var pingTimer = null;
  var pressed = false;

  function setStatus(text) { status.textContent = text; }

  // The panel's screen fills the window, whole and in its own proportions:
  // a window of the panel's size shows it pixel for pixel, a larger one
  // scales it up, and no scroll bar ever appears.
  function fit() {
    var scale = Math.min(window.innerWidth / canvas.width, window.innerHeight / canvas.height);
    if (!(scale > 0)) scale = 1;
    var w = Math.floor(canvas.width * scale), h = Math.floor(canvas.height * scale);
    canvas.style.width = w + 'px';
    canvas.style.height = h + 'px';
    canvas.style.left = Math.floor((window.innerWidth - w) / 2) + 'px';
    canvas.style.top = Math.floor((window.innerHeight - h) / 2) + 'px';
  }
  window.addEventListener('resize', fit);
  fit();

  function send(buffer) {
    if (socket && socket.readyState === WebSocket.OPEN) socket.send(buffer);
  }
  function message(code, words16) {
    var view = new DataView(new ArrayBuffer(4 + 2 * words16.length));
    view.setUint32(0, code, true);
    for (var i = 0; i < words16.length; ++i) view.setUint16(4 + 2 * i, words16[i] & 0xFFFF, true);
    return view.buffer;
  }
  function request(code, id) {
    var view = new DataView(new ArrayBuffer(8));
    view.setUint32(0, code, true);
    view.setUint32(4, id >>> 0, true);
    send(view.buffer);
  }
  function redrawAll() { send(message(Code.RedrawRect, [0, 0, canvas.width, canvas.height])); }

  // ------------------------------------------------------------- drawing

  function rgba(b, g, r, a) { return 'rgba(' + r + ',' + g + ',' + b + ',' + (a / 255) + ')'; }
  function argb(word) {
    return rgba(word & 0xFF, (word >>> 8) & 0xFF, (word >>> 16) & 0xFF, (word >>> 24) & 0xFF);
  }
  function fontText(size) {
    var f = state.font, known = fonts[f.id];
    var family = known ? '"' + known.family + '", sans-serif' : 'sans-serif';
    return (f.italic ? 'italic ' : '') + (f.bold ? 'bold ' : '') + (size || f.size) + 'px ' + family;
  }
  function useFont(id) {
    if (fonts[id] !== undefined) return;
    fonts[id] = false;
    request(Code.FontRequest, id);
  }
  // The web process sends a clip only when it changes: the clip (like the
  // colour and the font) holds from packet to packet until the next one. It
  // is the one saved level of the context, so a new clip replaces the last.
  var clipped = false;
  function clip(x, y, w, h) {
    if (clipped) ctx.restore();
    ctx.save();
    clipped = true;
    ctx.beginPath();
    ctx.rect(x, y, w, h);
    ctx.clip();
  }
  function shapePath(x, y, w, h, rx, ry) {
    ctx.beginPath();
    if (rx > 0 || ry > 0) {
      var r = Math.min(rx, w / 2, h / 2);
      ctx.moveTo(x + r, y);
      ctx.arcTo(x + w, y, x + w, y + h, r);
      ctx.arcTo(x + w, y + h, x, y + h, r);
      ctx.arcTo(x, y + h, x, y, r);
      ctx.arcTo(x, y, x + w, y, r);
      ctx.closePath();
    } else {
      ctx.rect(x, y, w, h);
    }
  }
  function fillOrStroke(filled, lineWidth) {
    if (filled) { ctx.fillStyle = state.colour; ctx.fill(); return; }
    if (lineWidth <= 0) return;
    ctx.lineWidth = lineWidth;
    ctx.strokeStyle = state.colour;
    ctx.stroke();
  }
  function textLines(text, width, multiLine) {
    var parts = text.split('\n');
    if (!multiLine) return [parts.join(' ')];
    var lines = [];
    parts.forEach(function (part) {
      var words = part.split(' '), line = '';
      words.forEach(function (word) {
        var next = line ? line + ' ' + word : word;
        if (line && ctx.measureText(next).width > width) { lines.push(line); line = word; } else { line = next; }
      });
      lines.push(line);
    });
    return lines;
  }
  // The line height and the ascent of the context's font in whole pixels, as
  // the panel's font renderer rounds them: lines are placed by these, each
  // text's baseline one ascent below the top of its line.
  function lineMetrics() {
    var m = ctx.measureText('Wg');
    var ascent = m.fontBoundingBoxAscent, descent = m.fontBoundingBoxDescent;
    if (!(ascent > 0)) { ascent = state.font.size * 0.93; descent = state.font.size * 0.24; }
    return { ascent: Math.ceil(ascent), height: Math.round(ascent + descent) };
  }
  function drawTextBox(x, y, w, h, vertical, horizontal, quadrant, multiLine, text) {
    useFont(state.font.id);
    ctx.save();
    ctx.font = fontText();
    ctx.fillStyle = state.colour;
    ctx.textBaseline = 'alphabetic';
    var bw = w, bh = h;
    ctx.translate(x, y);
    if (quadrant === 1) { ctx.translate(w, 0); ctx.rotate(Math.PI / 2); bw = h; bh = w; }
    else if (quadrant === 2) { ctx.translate(w, h); ctx.rotate(Math.PI); }
    else if (quadrant === 3) { ctx.translate(0, h); ctx.rotate(-Math.PI / 2); bw = h; bh = w; }
    var metrics = lineMetrics(), lineHeight = metrics.height;
    var lines = textLines(text, bw, multiLine);
    var total = lines.length * lineHeight;
    var top = vertical === 1 ? (bh - total) / 2 : vertical === 2 ? bh - total : 0;
    lines.forEach(function (line, i) {
      var width = ctx.measureText(line).width;
      var left = horizontal === 1 ? (bw - width) / 2 : horizontal === 2 ? bw - width : 0;
      ctx.fillText(line, left, Math.round(top + i * lineHeight) + metrics.ascent);
    });
    ctx.restore();
  }
  function drawImage(x, y, w, h, id, alpha, angle, cx, cy, sx, sy, sw, sh) {
    var image = images[id];
    if (image === undefined) { images[id] = false; request(Code.ImageRequest, id); return; }
    if (!image) return;
    ctx.save();
    ctx.globalAlpha = alpha / 255;
    if (angle) {
      ctx.translate(x + cx, y + cy);
      ctx.rotate(angle * Math.PI / 180);
      ctx.translate(-(x + cx), -(y + cy));
    }
    if (sw > 0 && sh > 0) ctx.drawImage(image, sx, sy, sw, sh, x, y, w, h);
    else ctx.drawImage(image, x, y, w, h);
    ctx.restore();
  }
  function drawFrame(x, y, w, h, style) {
    if (!frameStyles || style === 0) return;
    var colours = style === 1 ? frameStyles.c0 : frameStyles.c1;
    var outer = frameStyles.outer, inner = frameStyles.inner;
    ctx.lineWidth = 1;
    for (var i = 0; i < outer; ++i) {
      ctx.strokeStyle = argb(colours[0]);
      ctx.strokeRect(x + i + 0.5, y + i + 0.5, w - 2 * i - 1, h - 2 * i - 1);
    }
    for (var j = outer; j < outer + inner; ++j) {
      ctx.strokeStyle = argb(colours[1]);
      ctx.beginPath();
      ctx.moveTo(x + j + 0.5, y + h - j - 0.5); ctx.lineTo(x + j + 0.5, y + j + 0.5); ctx.lineTo(x + w - j - 0.5, y + j + 0.5);
      ctx.stroke();
      ctx.strokeStyle = argb(colours[2]);
      ctx.beginPath();
      ctx.moveTo(x + w - j - 0.5, y + j + 0.5); ctx.lineTo(x + w - j - 0.5, y + h - j - 0.5); ctx.lineTo(x + j + 0.5, y + h - j - 0.5);
      ctx.stroke();
    }
  }

  function drawPacket(view) {
    var width = view.getUint16(4, true), height = view.getUint16(6, true);
    if (width && height && (canvas.width !== width || canvas.height !== height)) {
      // A new size resets the context, and with it the clip.
      canvas.width = width;
      canvas.height = height;
      clipped = false;
      fit();
    }
    var p = 8, end = view.byteLength;
    while (p + 4 <= end) {
      var type = view.getUint32(p, true);
      var u16 = function (at) { return view.getUint16(p + at, true); };
      var size;
      switch (type) {
        case 0: case 1: {
          var x = u16(4), y = u16(6), w = u16(8), h = u16(10), lw = u16(12), filled = view.getUint8(p + 14);
          if (type === 0) {
            shapePath(x, y, w, h, u16(16), u16(18));
          } else {
            // The panel's angles run counter-clockwise from the right, 90
            // pointing up; the canvas turns the other way.
            var start = view.getInt16(p + 16, true), stop = view.getInt16(p + 18, true);
            // An outline lies inside its box, as the panel strokes it.
            var inset = filled ? 0 : lw / 2;
            ctx.beginPath();
            ctx.ellipse(x + w / 2, y + h / 2, Math.max(0, w / 2 - inset), Math.max(0, h / 2 - inset), 0, -start * Math.PI / 180, -stop * Math.PI / 180,
                        stop > start);
            if (filled && stop - start < 360) { ctx.lineTo(x + w / 2, y + h / 2); ctx.closePath(); }
          }
          fillOrStroke(filled, lw);
          size = 20;
          break;
        }
        case 2: {
          var n = u16(8);
          useFont(state.font.id);
          ctx.font = fontText();
          ctx.fillStyle = state.colour;
          ctx.textBaseline = 'alphabetic';
          ctx.fillText(decoder.decode(new Uint8Array(view.buffer, view.byteOffset + p + 10, n)), u16(4),
                       u16(6) + lineMetrics().ascent);
          size = ((10 + n - 1) | 3) + 1;
          break;
        }
        case 3:
          drawImage(u16(4), u16(6), u16(8), u16(10), view.getInt32(p + 12, true), u16(16), u16(18), u16(20), u16(22),
                    u16(24), u16(26), u16(28), u16(30));
          size = 32;
          break;
        case 4: clip(u16(4), u16(6), u16(8), u16(10)); size = 12; break;
        case 5:
          if (u16(12) > 0) {
            ctx.beginPath();
            ctx.setLineDash(u16(14) === 3 ? [1, 2] : u16(14) ? [4, 2] : []);
            ctx.moveTo(u16(4) + 0.5, u16(6) + 0.5);
            ctx.lineTo(u16(8) + 0.5, u16(10) + 0.5);
            ctx.lineWidth = u16(12);
            ctx.strokeStyle = state.colour;
            ctx.stroke();
            ctx.setLineDash([]);
          }
          size = 16;
          break;
        case 6: case 9: case 10: case 11: {
          var plw = u16(4), count = u16(6);
          ctx.beginPath();
          // A line strip is drawn as the panel draws it: separate lines
          // between point pairs; the other kinds join their points.
          for (var i = 0; i < count; ++i) {
            var px = view.getFloat32(p + 8 + 8 * i, true), py = view.getFloat32(p + 12 + 8 * i, true);
            if (i === 0 || (type === 9 && i % 2 === 0)) ctx.moveTo(px, py); else ctx.lineTo(px, py);
          }
          size = 8 + 8 * count;
          if (type === 10) { ctx.closePath(); ctx.fillStyle = state.colour; ctx.fill(); }
          else if (type === 11) {
            ctx.closePath();
            ctx.fillStyle = state.colour;
            ctx.fill();
            if (plw > 0) { ctx.lineWidth = plw; ctx.strokeStyle = argb(view.getUint32(p + size, true)); ctx.stroke(); }
            size += 4;
          } else if (plw > 0) { ctx.lineWidth = plw; ctx.strokeStyle = state.colour; ctx.stroke(); }
          break;
        }
        case 7:
          state.font = { id: view.getInt32(p + 4, true), size: u16(8), italic: view.getUint8(p + 10) !== 0,
                         bold: view.getUint8(p + 11) !== 0 };
          useFont(state.font.id);
          size = 12;
          break;
        case 8:
          state.colour = rgba(view.getUint8(p + 4), view.getUint8(p + 5), view.getUint8(p + 6), view.getUint8(p + 7));
          size = 8;
          break;
        case 14:
          frameStyles = { outer: view.getUint8(p + 4), inner: view.getUint8(p + 5), inner2: view.getUint8(p + 6),
                          c0: [view.getUint32(p + 8, true), view.getUint32(p + 12, true), view.getUint32(p + 16, true)],
                          c1: [view.getUint32(p + 20, true), view.getUint32(p + 24, true), view.getUint32(p + 28, true)] };
          size = 32;
          break;
        case 15: drawFrame(u16(4), u16(6), u16(8), u16(10), view.getUint8(p + 12)); size = 16; break;
        case 16: {
          var tn = u16(16);
          drawTextBox(u16(4), u16(6), u16(8), u16(10), view.getUint8(p + 12), view.getUint8(p + 13),
                      view.getUint8(p + 14), view.getUint8(p + 15) !== 0,
                      decoder.decode(new Uint8Array(view.buffer, view.byteOffset + p + 18, tn)));
          size = ((18 + tn - 1) | 3) + 1;
          break;
        }
        default:
          // Nothing after an object of unknown size can be read.
          p = end;
          continue;
      }
      p += size;
    }
  }

  // ------------------------------------------------------------- link

  function onBinary(buffer) {
    var view = new DataView(buffer);
    if (view.byteLength < 4) return;
    var code = view.getUint32(0, true);
    if (code === Code.DrawData && view.byteLength >= 8) {
      drawPacket(view);
    } else if (code === Code.ImageData && view.byteLength >= 12) {
      var id = view.getUint32(4, true), n = view.getUint32(8, true);
      var blob = new Blob([new Uint8Array(buffer, 12, Math.min(n, view.byteLength - 12))]);
      createImageBitmap(blob).then(function (bitmap) { images[id] = bitmap; redrawAll(); },
                                   function () { images[id] = false; });
    } else if (code === Code.ImageMissing && view.byteLength >= 8) {
      images[view.getUint32(4, true)] = false;
    } else if (code === Code.FontInfo && view.byteLength >= 12) {
      var fid = view.getUint32(4, true), f = view.getUint16(8, true), g = view.getUint16(10, true);
      var file = decoder.decode(new Uint8Array(buffer, 12, f));
      var face = decoder.decode(new Uint8Array(buffer, 12 + f, g));
      var family = 'panel-' + fid + '-' + face;
      var font = new FontFace(family, 'url("' + encodeURI(file) + '")');
      font.load().then(function (loaded) {
        document.fonts.add(loaded);
        fonts[fid] = { family: family };
        redrawAll();
      }, function () { fonts[fid] = { family: face }; });
    } else if (code === Code.StateChanged) {
      fonts = {};
    } else if (code === Code.AppStateWrite && view.byteLength >= 12) {
      var k = view.getUint32(4, true), t = view.getUint32(8, true);
      try {
        localStorage.setItem('appstate:' + decoder.decode(new Uint8Array(buffer, 12, k)),
                             decoder.decode(new Uint8Array(buffer, 12 + k, t)));
      } catch (e) { /* storage may be off; the state is then not kept */ }
    } else if (code === Code.AppStateRead && view.byteLength >= 8) {
      var m = view.getUint32(4, true), stored = null;
      try { stored = localStorage.getItem('appstate:' + decoder.decode(new Uint8Array(buffer, 8, m))); } catch (e) { }
      if (socket) socket.send('APP_STATE:' + (stored || ''));
    }
  }

  function closeText(event) {
    if (event.code === 4000) return 'The panel serves as many browsers as it can.';
    if (event.code === 4002) return 'The visualisation ended (' + event.reason + ').';
    if (event.code === 4006) return 'The panel closed the connection.';
    return 'Disconnected' + (event.reason ? ': ' + event.reason : '.');
  }

  function connect() {
    var scheme = location.protocol === 'https:' ? 'wss://' : 'ws://';
    var path = location.pathname.replace(/[^/]*$/, '');
    socket = new WebSocket(scheme + location.host + path, 'control-protocol');
    socket.binaryType = 'arraybuffer';
    socket.onopen = function () {
      setStatus('');
      socket.send('READY');
      pingTimer = setInterval(function () { if (socket.readyState === WebSocket.OPEN) socket.send('PING'); }, PING_MS);
    };
    socket.onmessage = function (event) {
      if (typeof event.data !== 'string') onBinary(event.data);
    };
    socket.onclose = function (event) {
      clearInterval(pingTimer);
      if (event.code === 4000) { location.href = 'conLimReached.html'; return; }
      setStatus(closeText(event));
    };
  }

  // ------------------------------------------------------------- input

  function position(event) {
    var r = canvas.getBoundingClientRect();
    var x = Math.round((event.clientX - r.left) * canvas.width / r.width);
    var y = Math.round((event.clientY - r.top) * canvas.height / r.height);
    return [Math.max(0, Math.min(canvas.width - 1, x)), Math.max(0, Math.min(canvas.height - 1, y))];
  }
  // Only the first finger (or the mouse) operates the screen; more fingers
  // make gestures. Once a second finger is down the gesture owns the touch
  // until every finger is up: the first finger's moves and its release no
  // longer reach the screen, so lifting it presses nothing.
  var down = {};
  var gestureOwned = false;
  function fingersDown() { return Object.keys(down).length; }
  canvas.addEventListener('pointerdown', function (e) {
    // A primary pointer begins a new touch: nothing of an earlier one that
    // ended unseen stays down.
    if (e.isPrimary) { down = {}; gestureOwned = false; }
    down[e.pointerId] = true;
    if (fingersDown() > 1) gestureOwned = true;
    if (!e.isPrimary || gestureOwned) return;
    pressed = true;
    canvas.setPointerCapture(e.pointerId);
    canvas.focus();
    send(message(Code.PointerDown, position(e)));
    e.preventDefault();
  });
  canvas.addEventListener('pointermove', function (e) {
    if (pressed && e.isPrimary && !gestureOwned) send(message(Code.PointerMove, position(e)));
  });
  function lifted(e) {
    delete down[e.pointerId];
    var owned = gestureOwned;
    if (fingersDown() === 0) gestureOwned = false;
    if (!e.isPrimary || !pressed) return false;
    pressed = false;
    return !owned;
  }
  canvas.addEventListener('pointerup', function (e) {
    if (lifted(e)) send(message(Code.PointerUp, position(e)));
  });
  canvas.addEventListener('pointercancel', lifted);
  var keyCodes = { Enter: 13, Backspace: 8, Tab: 9, Escape: 27, Delete: 46, ArrowLeft: 37, ArrowUp: 38, ArrowRight: 39,
                   ArrowDown: 40, Home: 36, End: 35 };
  canvas.addEventListener('keydown', function (e) {
    if (keyCodes[e.key] !== undefined) {
      send(message(Code.KeyDown, [keyCodes[e.key], 0]));
      e.preventDefault();
    } else if (e.key.length === 1 && !e.ctrlKey && !e.metaKey) {
      send(message(Code.CharInput, [e.key.charCodeAt(0)]));
      e.preventDefault();
    }
  });

  // Gestures as the panel's touch screen makes them: kind 1 a pinch with the
  // distance between two fingers, kind 2 a pan with its scroll direction
  // (1 up, 2 down, 3 left, 4 right) and its amount in pixels.
  var Gesture = { Pinch: 1, Pan: 2 };
  var Scroll = { Up: 1, Down: 2, Left: 3, Right: 4 };
  function gesture(point, kind, value) {
    var view = new DataView(new ArrayBuffer(16));
    view.setUint32(0, Code.GestureInput, true);
    view.setUint16(4, point[0], true);
    view.setUint16(6, point[1], true);
    view.setInt32(8, kind, true);
    view.setInt32(12, value, true);
    send(view.buffer);
  }
  function pan(point, direction, amount) {
    gesture(point, Gesture.Pan, ((Math.min(Math.round(amount), 0x7FFF) & 0xFFFF) << 16) | direction);
  }
  // The fingers' centre and spread in canvas pixels.
  function fingers(touches) {
    var a = position(touches[0]), b = position(touches[1]);
    return { centre: [Math.round((a[0] + b[0]) / 2), Math.round((a[1] + b[1]) / 2)],
             spread: Math.round(Math.sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]))) };
  }
  var PAN_STEP = 10, PINCH_STEP = 4;
  var multi = null;
  canvas.addEventListener('touchstart', function (e) {
    if (e.touches.length < 2) return;
    var f = fingers(e.touches);
    multi = { centre: f.centre, spread: f.spread };
    gesture(f.centre, Gesture.Pinch, f.spread);
    e.preventDefault();
  }, { passive: false });
  canvas.addEventListener('touchmove', function (e) {
    if (!multi || e.touches.length < 2) return;
    var f = fingers(e.touches);
    if (Math.abs(f.spread - multi.spread) >= PINCH_STEP) {
      multi.spread = f.spread;
      gesture(f.centre, Gesture.Pinch, f.spread);
    }
    var dx = f.centre[0] - multi.centre[0], dy = f.centre[1] - multi.centre[1];
    if (Math.max(Math.abs(dx), Math.abs(dy)) >= PAN_STEP) {
      // The content follows the fingers: fingers moving down scroll up.
      if (Math.abs(dy) >= Math.abs(dx)) pan(f.centre, dy > 0 ? Scroll.Up : Scroll.Down, Math.abs(dy));
      else pan(f.centre, dx > 0 ? Scroll.Left : Scroll.Right, Math.abs(dx));
      multi.centre = f.centre;
    }
    e.preventDefault();
  }, { passive: false });
  canvas.addEventListener('touchend', function (e) { if (e.touches.length < 2) multi = null; });
  canvas.addEventListener('touchcancel', function () { multi = null; });
  // The mouse wheel scrolls as the panel's does.
  canvas.addEventListener('wheel', function (e) {
    var unit = e.deltaMode === 1 ? 16 : e.deltaMode === 2 ? canvas.height : 1;
    var dx = e.deltaX * unit, dy = e.deltaY * unit;
    if (!dx && !dy) return;
    if (Math.abs(dy) >= Math.abs(dx)) pan(position(e), dy < 0 ? Scroll.Up : Scroll.Down, Math.max(1, Math.abs(dy)));
    else pan(position(e), dx < 0 ? Scroll.Left : Scroll.Right, Math.max(1, Math.abs(dx)));
    e.preventDefault();
  }, { passive: false });
  document.addEventListener('visibilitychange', function () {
    send(message(document.hidden ? Code.StopDrawStream : Code.ResumeDrawStream, []));
  });

  connect();
})();
