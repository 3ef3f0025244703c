// Runs the page start script (its text is the first argument's file) in Node against a recording
// stand-in for the shell's channel, and checks what alert() and confirm() do. Exits 1 on a fault.
const fs = require("fs");
const assert = require("assert");

const sent = [];
let answerConfirm;
globalThis.window = globalThis;
window.__KELVO_HOST__ = {
  invoke(name, args) {
    sent.push({ name, args });
    if (name === "plugin:dialog|confirm") return new Promise((resolve) => (answerConfirm = resolve));
    return new Promise(() => {}); // a message box that stays open
  },
};
new Function(fs.readFileSync(process.argv[2], "utf8"))();

(async () => {
  assert.strictEqual(window.alert(42), undefined, "alert returns at once, with nothing");
  assert.deepStrictEqual(sent[0], { name: "plugin:dialog|message", args: { message: "42" } });

  const answer = window.confirm({ toString: () => "Na pewno?" });
  assert.ok(answer instanceof Promise, "confirm returns a promise");
  assert.deepStrictEqual(sent[1], { name: "plugin:dialog|confirm", args: { message: "Na pewno?" } });
  answerConfirm(false);
  assert.strictEqual(await answer, false);
})().catch((error) => {
  console.error(error.message);
  process.exit(1);
});
