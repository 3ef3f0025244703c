// Runs the core's channel script (its text is the first argument's file; its transport expression
// is `globalThis.transport`) in Node against a recording transport, and checks the page's side of
// the protocol: the request text, the answers, the failures and the console forwarding. Exits 1 on
// a fault.
const fs = require("fs");
const assert = require("assert");

const requests = [];
const forwarded = [];
const answers = [];
let transportReads = 0;
const listeners = {};
globalThis.window = globalThis;
window.addEventListener = (type, listener) => (listeners[type] = listener);
const written = [];
for (const level of ["debug", "log", "info", "warn", "error"]) {
  console[level] = (...values) => written.push([level, ...values]);
}
let consoleFails = false;
Object.defineProperty(globalThis, "transport", {
  get() {
    transportReads += 1;
    return {
      request(text) {
        requests.push(text);
        return answers.shift()();
      },
      console(text) {
        if (consoleFails) throw new Error("no handler");
        forwarded.push(text);
      },
    };
  },
});
new Function(fs.readFileSync(process.argv[2], "utf8"))();

const settle = (promise) =>
  promise.then(
    (ok) => ({ ok }),
    (error) => ({ error }),
  );

(async () => {
  const host = window.__KELVO_HOST__;
  assert.strictEqual(transportReads, 1, "the transport is taken once, when the script starts");
  assert.ok(Object.isFrozen(host), "the channel cannot be changed");
  window.__KELVO_HOST__ = null;
  assert.strictEqual(window.__KELVO_HOST__, host, "the channel cannot be replaced");

  answers.push(() => Promise.resolve('{"ok":[1,"zażółć"]}'));
  assert.deepStrictEqual(await settle(host.invoke("plugin:sql|select", { db: "x" })), {
    ok: [1, "zażółć"],
  });
  assert.deepStrictEqual(JSON.parse(requests[0]), { name: "plugin:sql|select", args: { db: "x" } });

  answers.push(() => Promise.resolve('{"error":"Command x not found"}'));
  assert.deepStrictEqual(await settle(host.invoke("x")), { error: "Command x not found" });
  assert.deepStrictEqual(JSON.parse(requests[1]), { name: "x", args: {} }, "args default to {}");

  answers.push(() => Promise.resolve('{"ok":null}'));
  assert.deepStrictEqual(await settle(host.invoke("y")), { ok: null });

  answers.push(() => Promise.reject(new Error("the page is gone")));
  assert.deepStrictEqual(await settle(host.invoke("z")), { error: "the page is gone" });

  const unsent = await settle(host.invoke("w", { big: 1n }));
  assert.strictEqual(typeof unsent.error, "string", "the failure is its text");
  assert.strictEqual(requests.length, 4, "a request JSON cannot carry is not sent");

  console.warn("Uwaga", { n: 1 }, new Error("zły"));
  assert.match(forwarded[0], /^warn\tUwaga {"n":1} Error: zły\n/);
  assert.deepStrictEqual(written[0].slice(0, 3), ["warn", "Uwaga", { n: 1 }]);
  listeners.error({ error: "boom" });
  listeners.unhandledrejection({ reason: "lost" });
  assert.deepStrictEqual(forwarded.slice(1), ["error\tuncaught boom", "error\tunhandled rejection lost"]);

  consoleFails = true;
  console.log("still shown");
  assert.deepStrictEqual(written.at(-1), ["log", "still shown"], "a failed forward stays local");
})().catch((error) => {
  process.stderr.write(`${error.stack}\n`);
  process.exit(1);
});
