// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// The desktop window's layout, as the site's build writes it into layout.js
// (web/tools/build_site.py): export_layout's JSON with the pictures drawn.

export interface Font {
  pixelSize: number;
  lineSpacing: number;
  bold: boolean;
}

export type ControlKind = 'label' | 'edit' | 'button' | 'bitbtn' | 'memo' | 'panel' | 'image';

// A designed event (OnClick, OnKeyPress) and the name of the window's
// handler it is bound to.
export type ControlEvents = Record<string, string>;

export interface Control {
  name: string;
  kind: ControlKind;
  // The name of the control it stands in, or "" for the window.
  parent: string;
  left: number;
  top: number;
  width: number;
  height: number;
  font: Font;
  text: string;
  // -1 for a control that takes no focus by Tab.
  tabOrder: number;
  accessibleName: string;
  picture?: string;
  event?: ControlEvents;
}

export interface Picture {
  file: string;
  width: number;
  height: number;
}

export interface Layout {
  caption: string;
  clientWidth: number;
  clientHeight: number;
  font: Font;
  colours: Record<string, string>;
  controls: Control[];
  pictures: Record<string, Picture>;
  mostRows: number;
  rowsPerBatch: number;
  quietMilliseconds: number;
}

declare const layout: Layout;
export default layout;
