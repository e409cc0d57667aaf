// Vitest setup of the component tests: DOM matchers such as toBeInTheDocument.
import '@testing-library/jest-dom/vitest';
