import logo from "../../../assets/kelvo-logo-small.png";

export function AppLogo() {
  return <img className="logo-image" src={logo} alt="Kelvo" />;
}
