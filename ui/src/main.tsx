import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import "../assets/base.css";
import logo from "../assets/kelvo-logo-small.png";

const root = document.getElementById("root");
if (root === null) throw new Error("The entry document has no #root element.");

createRoot(root).render(
  <StrictMode>
    <img src={logo} alt="Kelvo" width={64} height={64} />
  </StrictMode>,
);
