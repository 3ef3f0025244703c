// A running kelvo-testhost: the real router, bridge, SQLite and commands behind a line protocol.
// Each instance owns one child process and, unless given one, a fresh temporary data folder.
import { spawn, type ChildProcessWithoutNullStreams } from "node:child_process";
import { mkdtemp, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import path from "node:path";
import { createInterface } from "node:readline";

import { TESTHOST_PATH } from "./paths";

/** One answer of the host, as it travels without its id: a result or one error text. */
export type HostAnswer = { ok: unknown } | { error: string };

/** An answer queued for the next dialog: a path, null (cancel), a list of paths, true or false. */
export type DialogAnswer = string | null | string[] | boolean;

/** One dialog request the host received, e.g. { name: 'plugin:dialog|message', args: { message: 'x' } }. */
export interface DialogRequest {
  name: string;
  args: Record<string, unknown>;
}

export interface TestHostOptions {
  /** Use this folder as XDG_DATA_HOME and keep it afterwards (e.g. to restart on the same data). */
  dataHome?: string;
}

interface Pending {
  resolve: (answer: HostAnswer) => void;
  reject: (error: Error) => void;
}

const STDERR_KEPT = 64 * 1024;

export class TestHost {
  /** The XDG_DATA_HOME of this host; the database is `${dataHome}/com.kelvo.notes/kelvo.db`. */
  readonly dataHome: string;

  private readonly pending = new Map<number, Pending>();
  private nextId = 1;
  private stderr = "";
  // Lines that break the protocol (garbled, or answering no pending request); close() reports them.
  private readonly faults: string[] = [];
  private exited: Promise<number | null>;
  private exitReason: string | undefined;

  private constructor(
    private readonly child: ChildProcessWithoutNullStreams,
    dataHome: string,
    private readonly scratch: string,
  ) {
    this.dataHome = dataHome;
    // A host that died refuses further input; its exit, with the reason, is what gets reported.
    child.stdin.on("error", () => undefined);
    child.stderr.setEncoding("utf8");
    child.stderr.on("data", (chunk: string) => {
      this.stderr = (this.stderr + chunk).slice(-STDERR_KEPT);
    });
    this.exited = new Promise((resolve) => {
      child.on("exit", (code, signal) => {
        this.exitReason = `kelvo-testhost exited (${signal ?? `status ${code}`})${this.stderrTail()}`;
        for (const waiter of this.pending.values()) waiter.reject(new Error(this.exitReason));
        this.pending.clear();
        resolve(code);
      });
    });
  }

  /** Starts a testhost and resolves once it has printed `{"ready": true}`. */
  static async start(options: TestHostOptions = {}): Promise<TestHost> {
    const scratch = await mkdtemp(path.join(tmpdir(), "kelvo-e2e-"));
    const dataHome = options.dataHome ?? path.join(scratch, "data");
    const child = spawn(TESTHOST_PATH, [], {
      env: {
        ...process.env,
        HOME: scratch,
        XDG_DATA_HOME: dataHome,
        XDG_CACHE_HOME: path.join(scratch, "cache"),
        XDG_CONFIG_HOME: path.join(scratch, "config"),
      },
      stdio: ["pipe", "pipe", "pipe"],
    });
    const host = new TestHost(child, dataHome, scratch);
    await host.listen();
    return host;
  }

  /** Sends one request as the window `window` ("main" unless a test says otherwise). */
  request(name: string, args: Record<string, unknown> = {}, window = "main"): Promise<HostAnswer> {
    return this.relay({ name, args, window });
  }

  /**
   * Sends a request message as it is, in the channel's format ({ name, args, window }), under an id
   * of this client's own, so its members reach the host's reading unchecked.
   */
  relay(message: Record<string, unknown>): Promise<HostAnswer> {
    if (this.exitReason !== undefined) return Promise.reject(new Error(this.exitReason));
    const id = this.nextId++;
    // Written out first: arguments JSON cannot hold (nested too deep for JSON.stringify) must not
    // leave a waiter behind that no answer will ever reach.
    const line = `${JSON.stringify({ ...message, id })}\n`;
    const answer = new Promise<HostAnswer>((resolve, reject) => {
      this.pending.set(id, { resolve, reject });
    });
    this.child.stdin.write(line);
    return answer;
  }

  /** Sends one request and gives back its result; an error answer throws its text. */
  async call<T = unknown>(name: string, args: Record<string, unknown> = {}): Promise<T> {
    const answer = await this.request(name, args);
    if ("error" in answer) throw new Error(`${name} failed: ${answer.error}`);
    return answer.ok as T;
  }

  /** Queues answers for the next dialog requests, in order. */
  async queueDialogs(answers: DialogAnswer[]): Promise<void> {
    await this.call("testhost|dialogs", { answers });
  }

  /** Every dialog request the host has received so far. */
  dialogLog(): Promise<DialogRequest[]> {
    return this.call<DialogRequest[]>("testhost|dialog-log");
  }

  /**
   * Ends standard input, lets the host answer what is pending and exit, then removes its scratch folder.
   * Throws when the host printed a line that broke the protocol.
   */
  async close(): Promise<void> {
    if (this.exitReason === undefined) {
      this.child.stdin.end();
      const timer = setTimeout(() => this.child.kill("SIGKILL"), 10_000);
      await this.exited;
      clearTimeout(timer);
    }
    // A data folder given by the caller lies outside the scratch folder and is kept.
    await rm(this.scratch, { recursive: true, force: true });
    if (this.faults.length > 0) {
      throw new Error(`kelvo-testhost broke its protocol:\n${this.faults.join("\n")}`);
    }
  }

  private listen(): Promise<void> {
    return new Promise((resolve, reject) => {
      const lines = createInterface({ input: this.child.stdout });
      lines.on("line", (line) => {
        const message = parseLine(line);
        if (message === undefined) {
          this.faults.push(`not an answer: ${line}`);
          return;
        }
        if ("ready" in message) {
          resolve();
          return;
        }
        const waiter = this.pending.get(message.id);
        if (waiter === undefined) {
          this.faults.push(`an answer to no pending request: ${line}`);
          return;
        }
        this.pending.delete(message.id);
        waiter.resolve("error" in message ? { error: String(message.error) } : { ok: message.ok });
      });
      this.child.on("error", reject);
      void this.exited.then(() => reject(new Error(this.exitReason)));
    });
  }

  private stderrTail(): string {
    const tail = this.stderr.trim();
    return tail === "" ? "" : `:\n${tail}`;
  }
}

type Line = { ready: true } | { id: number; ok?: unknown; error?: unknown };

function parseLine(line: string): Line | undefined {
  try {
    const value: unknown = JSON.parse(line);
    if (typeof value === "object" && value !== null && ("ready" in value || "id" in value)) {
      return value as Line;
    }
  } catch {
    // Not JSON; the caller reports it.
  }
  return undefined;
}
