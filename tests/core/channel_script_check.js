// Runs the core's channel script (its text is the first argument's file; its transport expression
// is `globalThis.transport`) in Node against a recording transport, and checks the page's side of
// the protocol: the request text with its id, answers routed by id in any order, the failures and
// the console forwarding, and the first view's report. Exits 1 on a fault.
const fs = require("fs");
const assert = require("assert");
const vm = require("vm");

const requests = [];
const forwarded = [];
let transportReads = 0;
const listeners = {};
globalThis.window = globalThis;
window.addEventListener = (type, listener) => (listeners[type] = listener);
const written = [];
for (const level of ["debug", "log", "info", "warn", "error"]) {
  console[level] = (...values) => written.push([level, ...values]);
}
let consoleFails = false;
let painted = 0;
// The page is shown; its animation frames run when the check says.
globalThis.document = { visibilityState: "visible" };
let frames = [];
globalThis.requestAnimationFrame = (callback) => frames.push(callback);
const nextFrame = () => {
  const due = frames;
  frames = [];
  for (const callback of due) callback();
};
// What the transport's request gives back for the next request: by default nothing (the answer
// comes later through receive), or a function that returns a promise or throws.
const sent = [];
let receive;
Object.defineProperty(globalThis, "transport", {
  get() {
    transportReads += 1;
    return (given) => {
      receive = given;
      return {
        request(text) {
          requests.push(JSON.parse(text));
          const next = sent.shift();
          return next === undefined ? undefined : next(JSON.parse(text).id);
        },
        console(text) {
          if (consoleFails) throw new Error("no handler");
          forwarded.push(text);
        },
        painted() {
          painted += 1;
        },
      };
    };
  },
});
const script = fs.readFileSync(process.argv[2], "utf8");
new Function(script)();

const settle = (promise) =>
  promise.then(
    (ok) => ({ ok }),
    (error) => ({ error }),
  );
const answer = (fields) => JSON.stringify(fields);

// A promise that never settles ends Node quietly, with the checks after it never run.
let finished = false;
process.on("exit", (code) => {
  if (code === 0 && !finished) {
    process.stderr.write("a request was never settled\n");
    process.exitCode = 1;
  }
});

(async () => {
  const host = window.__KELVO_HOST__;
  assert.strictEqual(transportReads, 1, "the transport is taken once, when the script starts");
  assert.strictEqual(typeof receive, "function", "the transport is given its receiver at once");
  assert.ok(Object.isFrozen(host), "the channel cannot be changed");
  window.__KELVO_HOST__ = null;
  assert.strictEqual(window.__KELVO_HOST__, host, "the channel cannot be replaced");

  // A transport that answers each request itself (WebKit's reply) with the answer text.
  sent.push((id) => Promise.resolve(answer({ id, ok: [1, "zażółć"] })).then(receive));
  assert.deepStrictEqual(await settle(host.invoke("plugin:sql|select", { db: "x" })), {
    ok: [1, "zażółć"],
  });
  const [first] = requests;
  assert.deepStrictEqual(first, {
    id: first.id,
    name: "plugin:sql|select",
    args: { db: "x" },
  });

  // Answers that arrive later, in another order, each settle their own request.
  const a = settle(host.invoke("x"));
  const b = settle(host.invoke("y", { n: 1 }));
  const c = settle(host.invoke("z"));
  const [, ra, rb, rc] = requests;
  assert.deepStrictEqual(ra.args, {}, "args default to {}");
  assert.strictEqual(new Set([first.id, ra.id, rb.id, rc.id]).size, 4, "every request has its own id");
  receive(answer({ id: rc.id, ok: null }));
  receive(answer({ id: rb.id + 1000, ok: "for no one" }));
  receive("not an answer");
  receive("null");
  receive(answer({ id: ra.id, error: "Command x not found" }));
  receive(answer({ id: rb.id, ok: { n: 2 } }));
  receive(answer({ id: rb.id, ok: "twice" }));
  assert.deepStrictEqual(await Promise.all([a, b, c]), [
    { error: "Command x not found" },
    { ok: { n: 2 } },
    { ok: null },
  ]);

  sent.push(() => Promise.reject(new Error("the page is gone")));
  assert.deepStrictEqual(await settle(host.invoke("w")), {
    error: "the page is gone",
  });
  sent.push(() => {
    throw new Error("no handler");
  });
  assert.deepStrictEqual(await settle(host.invoke("v")), {
    error: "no handler",
  });

  const unsent = await settle(host.invoke("u", { big: 1n }));
  assert.strictEqual(typeof unsent.error, "string", "the failure is its text");
  assert.strictEqual(requests.length, 6, "a request JSON cannot carry is not sent");

  console.warn("Uwaga", { n: 1 }, new Error("zły"));
  assert.match(forwarded[0], /^warn\tUwaga {"n":1} Error: zły\n/);
  assert.deepStrictEqual(written[0].slice(0, 3), ["warn", "Uwaga", { n: 1 }]);
  listeners.error({ error: "boom" });
  listeners.unhandledrejection({ reason: "lost" });
  assert.deepStrictEqual(forwarded.slice(1), ["error\tuncaught boom", "error\tunhandled rejection lost"]);

  consoleFails = true;
  console.log("still shown");
  assert.deepStrictEqual(written.at(-1), ["log", "still shown"], "a failed forward stays local");

  // A shown page's first view counts as painted once the frame after the one that drew it begins.
  host.firstView();
  host.firstView();
  nextFrame();
  assert.strictEqual(painted, 0, "not before the view's own frame is over");
  nextFrame();
  assert.strictEqual(painted, 1, "once that frame is over");
  host.firstView();
  nextFrame();
  nextFrame();
  assert.strictEqual(painted, 1, "the first view is reported once");

  // A hidden page (its window not shown yet) paints nothing until shown: it is reported at once,
  // and a transport without painted() or one that throws leaves the page unharmed.
  for (const transport of [
    { painted: () => (painted += 1) },
    {},
    {
      painted: () => {
        throw new Error("no handler");
      },
    },
  ]) {
    const page = {
      document: { visibilityState: "hidden" },
      addEventListener() {},
      console: {},
    };
    for (const level of ["debug", "log", "info", "warn", "error"]) page.console[level] = () => {};
    page.window = page;
    page.transport = () => ({ request() {}, console() {}, ...transport });
    page.requestAnimationFrame = () => assert.fail("a hidden page waits for no frame");
    vm.runInNewContext(script, page);
    page.__KELVO_HOST__.firstView();
  }
  assert.strictEqual(painted, 2, "a hidden page's first view is reported at once");
  finished = true;
})().catch((error) => {
  process.stderr.write(`${error.stack}\n`);
  process.exit(1);
});
