// The page server: serves every file of the page from a testhost's asset store on 127.0.0.1 and
// forwards the page's requests to that testhost, always as the window "main". Every HTML document
// gets the channel shim and the host's start script ahead of the page's own script.
import { createServer, type IncomingMessage, type ServerResponse } from "node:http";
import type { AddressInfo } from "node:net";

import { CHANNEL_SHIM, INVOKE_PATH } from "./channel-shim";
import type { HostAnswer, TestHost } from "./testhost";

const MAX_REQUEST_BYTES = 64 * 1024 * 1024;

export interface PageServer {
  /** The origin of the page, e.g. "http://127.0.0.1:40123". */
  readonly url: string;
  close(): Promise<void>;
}

export async function servePage(host: TestHost): Promise<PageServer> {
  const startScript = await host.call<string>("testhost|start-script");
  const injected = `<script>${inlineScript(`${CHANNEL_SHIM}\n${startScript}`)}</script>`;
  let origin = "";

  const server = createServer((request, response) => {
    const answer =
      request.method === "POST" && request.url === INVOKE_PATH
        ? invoke(host, origin, request, response)
        : request.method === "GET" || request.method === "HEAD"
          ? serveAsset(host, injected, request, response)
          : Promise.resolve(send(response, 405, "text/plain", "method not allowed"));
    answer.catch((error: unknown) => {
      if (!response.headersSent) send(response, 502, "text/plain", String(error));
      else response.destroy();
    });
  });
  await new Promise<void>((resolve) => server.listen(0, "127.0.0.1", resolve));
  origin = `http://127.0.0.1:${(server.address() as AddressInfo).port}`;

  return {
    url: origin,
    close: () =>
      new Promise<void>((resolve) => {
        server.close(() => resolve());
        server.closeAllConnections();
      }),
  };
}

async function serveAsset(
  host: TestHost,
  injected: string,
  request: IncomingMessage,
  response: ServerResponse,
): Promise<void> {
  // The raw path: the asset store does its own percent-decoding.
  const assetPath = (request.url ?? "/").split("?")[0] ?? "/";
  const answer = await host.request("testhost|asset", { path: assetPath });
  if ("error" in answer) {
    send(response, 404, "text/plain", answer.error);
    return;
  }
  const { mime, base64 } = answer.ok as { mime: string; base64: string };
  let body = Buffer.from(base64, "base64");
  if (mime === "text/html") body = Buffer.from(injectIntoHead(body.toString("utf8"), injected));
  send(response, 200, mime, request.method === "HEAD" ? "" : body, body.length);
}

async function invoke(
  host: TestHost,
  origin: string,
  request: IncomingMessage,
  response: ServerResponse,
): Promise<void> {
  // Only the page this server serves may talk to the host.
  if (request.headers.origin !== origin) {
    sendAnswer(response, 403, null, { error: "request from a foreign origin refused" });
    return;
  }
  const message = parseMessage(await readBody(request));
  if (message === undefined) {
    sendAnswer(response, 400, null, { error: "malformed request: not a JSON object" });
    return;
  }
  const id = message.id ?? null;
  // The testhost's own requests are for tests; the app's page cannot reach them either.
  if (typeof message.name === "string" && message.name.startsWith("testhost|")) {
    sendAnswer(response, 200, id, { error: `Command ${message.name} not found` });
    return;
  }
  // The testhost reads the rest of the message with the host's own codec, so a message that names
  // no request is refused there, with the host's text. The page always speaks as the window "main".
  // When the testhost has died, the reason goes back as the error text, so the page's promise settles.
  const answer = await host
    .relay({ ...message, window: "main" })
    .catch((error: unknown) => ({ error: error instanceof Error ? error.message : String(error) }));
  sendAnswer(response, 200, id, answer);
}

function parseMessage(body: string): Record<string, unknown> | undefined {
  try {
    const value: unknown = JSON.parse(body);
    if (typeof value !== "object" || value === null || Array.isArray(value)) return undefined;
    return value as Record<string, unknown>;
  } catch {
    return undefined;
  }
}

function readBody(request: IncomingMessage): Promise<string> {
  return new Promise((resolve, reject) => {
    const chunks: Buffer[] = [];
    let size = 0;
    request.on("data", (chunk: Buffer) => {
      size += chunk.length;
      if (size > MAX_REQUEST_BYTES) {
        reject(new Error("request too large"));
        request.destroy();
      } else chunks.push(chunk);
    });
    request.on("end", () => resolve(Buffer.concat(chunks).toString("utf8")));
    request.on("error", reject);
  });
}

function sendAnswer(response: ServerResponse, status: number, id: unknown, answer: HostAnswer): void {
  send(response, status, "application/json", JSON.stringify({ id, ...answer }));
}

function send(
  response: ServerResponse,
  status: number,
  type: string,
  body: string | Buffer,
  length = Buffer.byteLength(body),
): void {
  response.writeHead(status, {
    "Content-Type": type,
    "Content-Length": length,
    "Cache-Control": "no-store",
  });
  response.end(body);
}

/**
 * Puts `html` ahead of every script of the document: after its character set declaration (which must
 * stay within the first bytes), else first in its head.
 */
function injectIntoHead(document: string, html: string): string {
  const anchor =
    /<meta\s+charset\b[^>]*>/i.exec(document) ??
    /<head\b[^>]*>/i.exec(document) ??
    /<html\b[^>]*>/i.exec(document);
  if (anchor === null) return html + document;
  const at = anchor.index + anchor[0].length;
  return document.slice(0, at) + html + document.slice(at);
}

/** Script text that cannot end its inline script element early. */
function inlineScript(source: string): string {
  return source.replace(/<\/(script)/gi, "<\\/$1").replace(/<!--/g, "<\\!--");
}
