// The drawing probe in the browser: WebGL's renderer name, and both ways
// of drawing timed on canvases of their own.
#include <SDL.h>
#include <emscripten.h>

#include <string>

#include "platform/sdl/core/SdlKitState.h"
#include "platform/sdl/draw/SdlDrawBackend.h"

namespace {

// The EM_JS bodies are JavaScript, which clang-format would break as C++
// (`!==` becomes `!= =`).
// clang-format off

// The unmasked renderer name of WebGL on a canvas of its own, or "" where
// the browser gives no WebGL. Headless Chromium's is SwiftShader, which
// draws on the CPU.
EM_JS(void, WebGlRendererName, (char* name, int size), {
    var text = "";
    try {
        var gl = document.createElement("canvas").getContext("webgl");
        if (gl) {
            var info = gl.getExtension("WEBGL_debug_renderer_info");
            text = String(gl.getParameter(info ? info.UNMASKED_RENDERER_WEBGL : gl.RENDERER) || "");
            var lose = gl.getExtension("WEBGL_lose_context");
            if (lose)
                lose.loseContext();
        }
    } catch (e) {
    }
    stringToUTF8(text, name, size);
});

// How long a frame at the game's size takes on each way of drawing, on
// canvases of their own: WebGL drawing a full-screen picture and 40
// blended sprites, as SDL's renderer would, and a 2D canvas taking a whole
// frame as the CPU path hands it over; each read back a pixel, so the
// drawing is done. The median of three frames after one to warm up; WebGL
// stops after one once it is plainly the slower (software WebGL can take a
// tenth of a second a frame). 0 where WebGL gives no context.
EM_JS(int, TimeDrawingWays, (int width, int height, double* gpuMs, double* cpuMs), {
    var median = function(times) { times.sort(function(a, b) { return a - b; }); return times[1]; };
    var pixel = new Uint8Array(4);
    var cpu = [];
    var canvas2d = document.createElement("canvas");
    canvas2d.width = width;
    canvas2d.height = height;
    var context = canvas2d.getContext("2d", {alpha : false});
    var frame = new ImageData(new Uint8ClampedArray(width * height * 4), width, height);
    for (var i = 0; i < 4; i++) {
        var start = performance.now();
        context.putImageData(frame, 0, 0);
        context.getImageData(0, 0, 1, 1);
        if (i > 0)
            cpu.push(performance.now() - start);
    }
    HEAPF64[cpuMs >> 3] = median(cpu);
    var gl = null;
    try {
        var canvas = document.createElement("canvas");
        canvas.width = width;
        canvas.height = height;
        gl = canvas.getContext("webgl", {alpha : false, antialias : false, depth : false, stencil : false});
    } catch (e) {
    }
    if (!gl)
        return 0;
    var shader = function(type, text) {
        var s = gl.createShader(type);
        gl.shaderSource(s, text);
        gl.compileShader(s);
        return s;
    };
    var program = gl.createProgram();
    gl.attachShader(program, shader(gl.VERTEX_SHADER,
        "attribute vec2 p; uniform vec4 box; varying vec2 t;" +
        "void main() { t = p; gl_Position = vec4(box.xy + p * box.zw, 0.0, 1.0); }"));
    gl.attachShader(program, shader(gl.FRAGMENT_SHADER,
        "precision mediump float; varying vec2 t; uniform sampler2D s;" +
        "void main() { gl_FragColor = texture2D(s, t); }"));
    gl.linkProgram(program);
    gl.useProgram(program);
    var box = gl.getUniformLocation(program, "box");
    gl.bindBuffer(gl.ARRAY_BUFFER, gl.createBuffer());
    gl.bufferData(gl.ARRAY_BUFFER, new Float32Array([0, 0, 1, 0, 0, 1, 1, 1]), gl.STATIC_DRAW);
    gl.enableVertexAttribArray(0);
    gl.vertexAttribPointer(0, 2, gl.FLOAT, false, 0, 0);
    var side = 256, texels = new Uint8Array(side * side * 4);
    for (var j = 0; j < texels.length; j++)
        texels[j] = (j * 7) & 255;
    gl.bindTexture(gl.TEXTURE_2D, gl.createTexture());
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.LINEAR);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_S, gl.CLAMP_TO_EDGE);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_T, gl.CLAMP_TO_EDGE);
    gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, side, side, 0, gl.RGBA, gl.UNSIGNED_BYTE, texels);
    gl.blendFunc(gl.SRC_ALPHA, gl.ONE_MINUS_SRC_ALPHA);
    // The first frame, one sprite, only readies the shaders and the picture.
    var gpu = [], took = 0;
    for (var n = 0; n < 4; n++) {
        var begin = performance.now();
        if (n > 0) {
            gl.disable(gl.BLEND);
            gl.uniform4f(box, -1, -1, 2, 2);
            gl.drawArrays(gl.TRIANGLE_STRIP, 0, 4);
            gl.enable(gl.BLEND);
        }
        for (var k = 0; k < (n > 0 ? 40 : 1); k++) {
            gl.uniform4f(box, -1 + (k % 8) * 0.25, -1 + Math.floor(k / 8) * 0.4, side * 2 / width, side * 2 / height);
            gl.drawArrays(gl.TRIANGLE_STRIP, 0, 4);
        }
        gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, pixel);
        took = performance.now() - begin;
        if (n > 0)
            gpu.push(took);
        if (n > 0 && took > 4 * HEAPF64[cpuMs >> 3] + 20)
            break;
    }
    var lose = gl.getExtension("WEBGL_lose_context");
    if (lose)
        lose.loseContext();
    HEAPF64[gpuMs >> 3] = gpu.length === 3 ? median(gpu) : took;
    return 1;
});

// The page's canvas replaced by a fresh one of the same id, place and
// look, with no context yet; what the page holds of it follows
// Module.canvas.
EM_JS(void, ReplaceCanvas, (), {
    var old = Module["canvas"];
    var fresh = old.cloneNode(false);
    old.parentNode.replaceChild(fresh, old);
    Module["canvas"] = fresh;
    if (document.activeElement === document.body)
        fresh.focus();
});

// clang-format on

}  // namespace

// The browser weighs the ways in play: its probe's timings are on canvases
// of its own, and a browser may draw WebGL in software behind a GPU's name.
bool SdlJudgesDrawingInPlay()
{
    return true;
}

void SdlFreshCanvas()
{
    ReplaceCanvas();
}

std::string SdlGpuRendererName()
{
    char name[256] = "";
    WebGlRendererName(name, static_cast<int>(sizeof name));
    return name;
}

bool SdlTimeDrawingWays(double* gpuMs, double* cpuMs)
{
    return TimeDrawingWays(sdlKit.logicalWidth, sdlKit.logicalHeight, gpuMs, cpuMs) != 0;
}
