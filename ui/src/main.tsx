import { StrictMode } from "react";
import { createRoot } from "react-dom/client";

import "../assets/base.css";
import "./main.css";
import { AppShell } from "./app/app-shell";
import { readProjectsEarly } from "./features/projects/early-projects-read";
import { loadFontsEarly } from "./lib/load-fonts-early";

const root = document.getElementById("root");
if (root === null) throw new Error("The entry document has no #root element.");

loadFontsEarly();
readProjectsEarly();

createRoot(root).render(
  <StrictMode>
    <AppShell />
  </StrictMode>,
);
