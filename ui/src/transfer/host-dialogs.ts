// The native file dialogs and the confirmation box, as the transfer flows ask for them.
import { callHost } from "../host/call-host";

export interface FileFilter {
  name: string;
  extensions: string[];
}

export interface SaveDialogOptions {
  title: string;
  defaultPath: string;
  filters: FileFilter[];
}

export interface OpenDialogOptions {
  title: string;
  multiple: false;
  directory: false;
  filters: FileFilter[];
}

/** The chosen path, or null when the user cancels. */
export function chooseSavePath(options: SaveDialogOptions): Promise<string | null> {
  return callHost<string | null>("plugin:dialog|save", { options });
}

/** The chosen path; null when the user cancels, a list should the dialog ever answer several. */
export function chooseOpenPath(options: OpenDialogOptions): Promise<string | string[] | null> {
  return callHost<string | string[] | null>("plugin:dialog|open", { options });
}

/**
 * The user's yes or no. The host's start script makes confirm answer a promise instead of blocking;
 * Promise.resolve takes either form.
 */
export function askConfirmation(question: string): Promise<boolean> {
  return Promise.resolve(confirm(question));
}
